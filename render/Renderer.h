#pragma once
// Draws one whole frame of the scene into the hidden one of two surfaces.

#include "render/Canvas.h"
#include "render/WorkerPool.h"
#include "core/GlobalVariables.h"
#include "core/CrossSection.h"
#include "core/ViewState.h"
#include "geometry/CurveSubdivision.h"
#include "geometry/Projection.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace quadralis {

class FrameRenderer {
public:
    // surface0 and surface1 are picDisp(0) and picDisp(1); both outlive this.
    // A large frame on surfaces that offer CanvasLanes is drawn on the threads
    // of `pool` (null: on the calling thread alone), with the same picture and
    // ScreenPoints as on one thread.
    FrameRenderer(Canvas &surface0, Canvas &surface1, WorkerPool *pool = &WorkerPool::shared());

    // Draws one frame of the scene of `gv` in `view` (nothing at all while
    // FileLoaded is false): picks the surface from BufferSelect, computes
    // ViewScale, projects every point, draws all dots then all segments,
    // brings the surface to the front. With the view's cross-section on, the
    // dots and segments are drawn dimmed (or, section only, not at all; the
    // screen positions are kept all the same) and the section's edges over
    // them, through the same projection, in the section colour (with Color W,
    // the lines' colour at their W; in the red/blue pair each view's own). A
    // point whose projection fails is not
    // drawn, nor any line that ends at it. Of `gv` it reads only the scene and
    // writes only the frame state (ScreenPoints, StereoScreenPoints,
    // ViewScale, ViewsDrawn, DrawBuffer, BufferSelect); the view's pen width is the
    // surfaces' owner's to set, the renderer never changes it.
    //
    // In a projection with CurvedLines each line is drawn as the image of its
    // LineCurve: a polyline within kCurveTolerance pixels of it wherever it
    // passes within kCurveReach pixels of the surface (elsewhere a piece is
    // kept as its chord), of at most kCurvePieces pieces, ending where the
    // curve reaches the pole or passes to the other side of the Z camera's
    // plane (where its image jumps). With Stereo in a side-by-side stereo mode each
    // view is drawn on its part of the surface (PlaceViews), both in the first
    // view's colours.
    void RenderScene(GlobalVariables &gv, const ViewState &view);

    static constexpr double kCurveTolerance = 0.5;
    static constexpr double kCurveReach = 64;
    static constexpr int kCurvePieces = 256;

    Canvas &Surface(int index) { return index == 0 ? surface0_ : surface1_; }

    void setWorkerPool(WorkerPool *pool) { pool_ = pool; }
    WorkerPool *workerPool() const { return pool_; }

    // A frame is drawn on the pool's threads when its estimated work reaches
    // this many pixel writes (its points and lines, and the pixels of the
    // last frame drawn on that surface) while frames come back to back (the
    // last ended less than the pool's longest poll ago, or its workers still
    // poll after another job), or the second figure when they come paced to
    // the screen: the workers have gone to sleep by then, and the caller
    // wakes them one by one. Below them the pool costs more than it saves
    // (bench_render's pace rows).
    static constexpr double kParallelWork = 90000;
    static constexpr double kParallelWorkAsleep = 200000;
    // Other thresholds, for measuring (0: every frame on the pool's threads).
    void setParallelWork(double work) { setParallelWork(work, work); }
    void setParallelWork(double backToBack, double asleep)
    {
        parallelWork_ = backToBack;
        parallelWorkAsleep_ = asleep;
    }

    // How many frames were drawn (calls that returned early do not count).
    long long FramesDrawn() const { return framesDrawn_; }

private:
    struct Pixel {
        float x;
        float y;
    };
    struct FrameSetup;  // what every stage of one frame reads
    // A point of a line's curve and its pixel on the view's surface: what a
    // curved line's polyline is made of.
    struct CurvePixel {
        LineCurve::Point curve;
        double t = 0;  // where on the curve, 0 to 1
        double x = 0;
        double y = 0;
    };
    // The W range of the frame's points; it always includes 0.
    struct WRange {
        double min = 0;
        double max = 0;
        bool allFinite = true;  // every W of the points is finite
    };

    // The stages of a frame, in order; the loops run as `frame.tasks` tasks
    // at once, each taking contiguous chunks of the items one after another
    // and drawing through its own lane.
    FrameSetup beginFrame(GlobalVariables &gv, const ViewState &view);
    WRange projectPoints(GlobalVariables &gv, const FrameSetup &frame);
    WRange projectChunk(GlobalVariables &gv, const FrameSetup &frame, int first, int last, int lane);
    // The same in the projection `Mode` (frame.projection.mode), known to
    // the compiler: one loop for each mode, each without the others' steps.
    template <ProjectionMode Mode>
    WRange projectChunkIn(GlobalVariables &gv, const FrameSetup &frame, int first, int last, int lane);
    void drawLines(const GlobalVariables &gv, const FrameSetup &frame, const WRange &range);
    // Curved: the projection draws lines along their curves (CurvedLines);
    // otherwise each view of a line is one segment.
    template <bool Curved>
    void drawLineChunk(const GlobalVariables &gv, const FrameSetup &frame, const WRange &range, int first, int last,
                       int lane);
    void drawSection(const GlobalVariables &gv, const FrameSetup &frame, const WRange &range, const SectionView &section);
    // One view of a line from the pixel `from` to `to`: along `curve` when
    // there is one, else straight.
    void drawLine(const FrameSetup &frame, int view, const std::optional<LineCurve> &curve, const Pixel &from,
                  const Pixel &to, bool inFront, Rgb colour, int lane);
    // One view of a line between the moved points of its ends along `curve`,
    // from the pixel `from` to `to` (in front of the Z camera or behind it,
    // as `inFront` says), through lane `lane`.
    void drawCurve(const FrameSetup &frame, int view, const LineCurve &curve, const Pixel &from, const Pixel &to,
                   bool inFront, Rgb colour, int lane);
    // Runs task(t, first, last) for the chunks of items 1 .. count in `tasks`
    // tasks at once, t the task that took the chunk.
    template <class Task>
    void runChunks(int tasks, int count, Task &&task);

    Canvas &surface0_;
    Canvas &surface1_;
    WorkerPool *pool_;
    double parallelWork_ = kParallelWork;
    double parallelWorkAsleep_ = kParallelWorkAsleep;
    // The W range of each chunk of the point loop, a cache line each.
    struct alignas(64) ChunkRange {
        WRange range;
    };
    std::vector<ChunkRange> chunkRanges_;
    // Where each point's dot of the first and of the second view lands in the
    // current frame, NaN where the point could not be projected or lands beyond
    // single precision: the lines' ends. Reused between frames only to avoid
    // allocation; the contents are rebuilt every frame.
    std::vector<Pixel> firstPixels_;
    std::vector<Pixel> secondPixels_;
    // The cross-section of the frame and where its points land, likewise
    // (their moved points and sides of the Z camera for curved lines).
    SectionCutter cutter_;
    std::vector<Pixel> sectionFirst_;
    std::vector<Pixel> sectionSecond_;
    Vector4Array sectionMoved_;
    std::vector<uint8_t> sectionSides_;
    // With CurvedLines: each point plus the translation, where its line's
    // curves start, and the sides of the Z camera it lies on in the first
    // (bit 0 set: in front) and the second view (bit 1).
    Vector4Array movedPoints_;
    std::vector<uint8_t> depthSides_;
    // The curves' polylines, one subdivider for each chunk of the line loop.
    std::vector<CurveSubdivider<CurvePixel>> curveSubdividers_;
    long long framesDrawn_ = 0;
    // When the last frame was drawn: the frames come back to back when the
    // next one follows within the pool's longest poll.
    std::chrono::steady_clock::time_point lastFrameEnd_{};
};

// The colour of a line with mean W position given by the intensity c (Color W
// and Gradient rules); `first` is the first view (blue/red swap otherwise).
struct LineChannels {
    double P = 0;
    double Q = 0;
    double S = 0;
};
LineChannels ComputeLineChannels(double c, bool colorW, bool gradient);
Rgb FirstViewColour(const LineChannels &ch);
Rgb SecondViewColour(const LineChannels &ch);

// The cross-section's edges when Color W is off and the view is no red/blue pair.
inline constexpr Rgb kSectionColour = 0x00FF00;
// A colour of the wireframe under the cross-section: each channel times 2/5.
Rgb DimmedColour(Rgb colour);

}  // namespace quadralis
