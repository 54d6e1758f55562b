#include "render/Renderer.h"

#include "geometry/Item.h"
#include "geometry/MathProcs.h"
#include "geometry/PixelMapping.h"
#include "geometry/Projection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>

namespace quadralis {

FrameRenderer::FrameRenderer(Canvas &surface0, Canvas &surface1, WorkerPool *pool)
    : surface0_(surface0), surface1_(surface1), pool_(pool)
{
}

namespace {

int toChannel(double v)
{
    const double r = RoundHalfEven(v);
    if (!(r >= 0))
        return 0;
    return r > 255 ? 255 : static_cast<int>(r);
}

// A line end's point number as an index into the point arrays, or -1 when it
// names no point: LinePointIndex's rounding, short-cut for the whole numbers
// that nearly every scene holds. (A plain int: an optional here costs a stall
// per line.)
int pointIndex(double number, int numPoints)
{
    if (number >= 0 && number <= numPoints) {
        const int whole = static_cast<int>(number);
        if (whole == number)
            return whole;
    }
    const std::optional<int> rounded = LinePointIndex(number);
    return rounded && *rounded >= 0 && *rounded <= numPoints ? *rounded : -1;
}

}  // namespace

LineChannels ComputeLineChannels(double c, bool colorW, bool gradient)
{
    LineChannels ch;
    if (colorW) {
        // Both operands rounded to integers; the remainder takes the dividend's sign.
        const double remainder = std::fmod(RoundHalfEven(c - 255), 255.0);
        ch.P = 255 - 3 * std::fabs(remainder);
        ch.Q = 255 - 3 * std::fabs(c - 85);
        ch.S = 255 - 3 * std::fabs(c - 170);
        if (ch.P < 0)
            ch.P = 0;
        if (ch.Q < 0)
            ch.Q = 0;
        if (ch.S < 0)
            ch.S = 0;
    } else {
        ch.P = c;
    }
    if (gradient) {
        ch.P = ch.P * c / 255;
        ch.S = ch.S * c / 255;
        ch.Q = ch.Q * c / 255;
    }
    return ch;
}

Rgb FirstViewColour(const LineChannels &ch)
{
    return MakeRgb(toChannel(ch.Q), toChannel(ch.S), toChannel(ch.P));
}

Rgb SecondViewColour(const LineChannels &ch)
{
    return MakeRgb(toChannel(ch.P), toChannel(ch.S), toChannel(ch.Q));
}

Rgb DimmedColour(Rgb colour)
{
    const auto dim = [](Rgb channel) { return channel * 2 / 5; };
    return dim(colour >> 16 & 0xFF) << 16 | dim(colour >> 8 & 0xFF) << 8 | dim(colour & 0xFF);
}

// Where and how each view is drawn: on the whole surface, or on its part
// of it side by side, with the mapping of that surface or part.
struct ViewTarget {
    Canvas *canvas;
    CanvasLanes *lanes;  // null: every dot and segment goes through canvas
    PixelMapping pixels;
    float width;  // of the surface or part, where a curve's image is worth following
    float height;
};

// Surface and scale.
struct FrameRenderer::FrameSetup {
    Canvas &target;
    int tasks;  // how many chunks the loops may run in at once
    struct Flags {
        bool Stereo;
        bool ColorW;
        bool Gradient;
    } flags;
    // How the dots and segments are drawn: as they are, dimmed under a
    // cross-section, or not at all (the section alone).
    enum class Wireframe { Shown, Dimmed, Hidden } wireframe;
    Projection projection;
    bool sideBySide;     // each view on its part, both in the first view's colours
    ViewTarget views[2];  // the first and the second view
    // The turn of the second view about the vertical axis; nullopt without
    // Stereo or when StereoDepth gives no matrix.
    std::optional<Matrix4> stereoTurn;

    static constexpr float kNoPixel = std::numeric_limits<float>::quiet_NaN();

    Rgb wireframeColour(Rgb colour) const { return wireframe == Wireframe::Dimmed ? DimmedColour(colour) : colour; }

    void dot(int view, int lane, const Pixel &at, Rgb colour) const
    {
        if (wireframe == Wireframe::Hidden)
            return;
        colour = wireframeColour(colour);
        const ViewTarget &v = views[view];
        if (v.lanes)
            v.lanes->laneDot(lane, at.x, at.y, colour);
        else
            v.canvas->Dot(at.x, at.y, colour);
    }
    void segment(int view, int lane, const Pixel &from, const Pixel &to, Rgb colour) const
    {
        const ViewTarget &v = views[view];
        if (v.lanes)
            v.lanes->laneSegment(lane, from.x, from.y, to.x, to.y, colour);
        else
            v.canvas->Segment(from.x, from.y, to.x, to.y, colour);
    }
    // A piece of a curved line's polyline.
    void piece(int view, int lane, const Pixel &from, const Pixel &to, Rgb colour) const
    {
        const ViewTarget &v = views[view];
        if (v.lanes)
            v.lanes->lanePiece(lane, from.x, from.y, to.x, to.y, colour);
        else
            v.canvas->Segment(from.x, from.y, to.x, to.y, colour);
    }

    // A position in projection units as a pixel of a view, NaN beyond single precision.
    Pixel pixelOf(int view, double x, double y) const
    {
        Pixel pixel;
        if (views[view].pixels.ToPixel(x, y, pixel.x, pixel.y))
            return pixel;
        return Pixel{kNoPixel, kNoPixel};
    }
};

namespace {

// k = 200 / (maxW - minW); 0 when every W is 0 or the quotient fails.
double intensityScale(double minW, double maxW)
{
    if (maxW == minW)
        return 0;
    const double quotient = 200 / (maxW - minW);
    return std::isfinite(quotient) ? quotient : 0;
}

}  // namespace

// The estimated cost of projecting a point and of placing a line, in pixel
// writes (a view's dot or segment each).
constexpr double kPointWork = 40;
constexpr double kLineWork = 40;

// Each task of a stage has a part of this many chunks, on average: a task
// whose thread starts late or is held up does fewer of them.
constexpr int kChunksPerTask = 4;

namespace {

// The chunks of one task's part not yet taken: its own task takes them from
// the front, a task done with its own part from the back. Packed into one
// word (front in the low half) so that either end moves in one step; a cache
// line each, as every task moves its own front.
class alignas(64) ChunkPart {
public:
    void reset(int front, int back) { chunks_.store(pack(front, back), std::memory_order_relaxed); }
    // The next chunk from the front (fromFront) or the back; -1 when none is left.
    int take(bool fromFront)
    {
        uint64_t now = chunks_.load(std::memory_order_relaxed);
        for (;;) {
            const int front = static_cast<int>(now & 0xFFFFFFFF), back = static_cast<int>(now >> 32);
            if (front >= back)
                return -1;
            const uint64_t next = fromFront ? pack(front + 1, back) : pack(front, back - 1);
            if (chunks_.compare_exchange_weak(now, next, std::memory_order_relaxed))
                return fromFront ? front : back - 1;
        }
    }

private:
    static uint64_t pack(int front, int back) { return uint64_t(uint32_t(front)) | uint64_t(uint32_t(back)) << 32; }
    std::atomic<uint64_t> chunks_{0};
};

}  // namespace

template <class Task>
void FrameRenderer::runChunks(int tasks, int count, Task &&task)
{
    if (tasks <= 1 || !pool_) {
        task(0, 1, count);
        return;
    }
    // Chunk c holds items first(c) .. first(c + 1) - 1, numbered from 1. Task
    // t's part starts at item 1 + count * t / tasks (where the chunks divide
    // evenly), the part of the points that a turn on the pool gives task t,
    // and the part of each stage is the same from frame to frame: its thread
    // finds the points and lines of its part, and the lanes' records, in its
    // own cache.
    const int chunks = std::min(count, tasks * kChunksPerTask);
    auto first = [&](int c) { return 1 + static_cast<int>(static_cast<int64_t>(count) * c / chunks); };
    std::array<ChunkPart, WorkerPool::kMaxThreads> parts;
    for (int t = 0; t < tasks; ++t)
        parts[static_cast<size_t>(t)].reset(chunks * t / tasks, chunks * (t + 1) / tasks);
    pool_->run(tasks, [&](int t) {
        // Its own part first, then what is left of the others', the next part first.
        for (int k = 0; k < tasks; ++k) {
            ChunkPart &part = parts[static_cast<size_t>((t + k) % tasks)];
            for (int c = part.take(k == 0); c >= 0; c = part.take(k == 0))
                task(t, first(c), first(c + 1) - 1);
        }
    });
}

void FrameRenderer::RenderScene(GlobalVariables &gv, const ViewState &view)
{
    if (!gv.FileLoaded)
        return;
    const FrameSetup frame = beginFrame(gv, view);
    const WRange range = projectPoints(gv, frame);
    if (frame.wireframe != FrameSetup::Wireframe::Hidden)
        drawLines(gv, frame, range);
    if (view.Section.On)
        drawSection(gv, frame, range, view.Section);
    frame.target.BringToFront();
    gv.BufferSelect = gv.DrawBuffer != 0;
    ++framesDrawn_;
    lastFrameEnd_ = std::chrono::steady_clock::now();
}

FrameRenderer::FrameSetup FrameRenderer::beginFrame(GlobalVariables &gv, const ViewState &view)
{
    const auto start = std::chrono::steady_clock::now();
    gv.DrawBuffer = gv.BufferSelect ? 0 : 1;
    Canvas &target = Surface(gv.DrawBuffer);
    target.SetMergePen();
    target.Clear();

    const Canvas &reference = surface1_;
    const Projection projection = ProjectionOf(view);
    const float height = reference.ScaleHeight();
    if (const std::optional<double> scale = ViewScaleFor(height, view.FieldOfView, projection))
        gv.ViewScale = *scale;  // a failed step keeps the previous scale

    const ViewPlacement placement =
        PlaceViews(static_cast<int>(reference.ScaleWidth()), view.Stereo, view.StereoKind);
    gv.ViewsDrawn = placement;
    ViewTarget views[2];
    for (int v = 0; v < 2; ++v) {
        const SurfacePart &part = placement.parts[v];
        Canvas *canvas = placement.sideBySide ? &target.Part(v, part.left, part.width) : &target;
        const float width = placement.sideBySide ? static_cast<float>(part.width) : reference.ScaleWidth();
        views[v] = ViewTarget{canvas, dynamic_cast<CanvasLanes *>(canvas), MapToSurface(width, height, gv.ViewScale),
                              width, height};
    }
    const bool lanes = views[0].lanes && views[1].lanes;
    const bool twoCanvases = views[1].canvas != views[0].canvas;
    // The frame's estimated work: its points and lines in each view drawn,
    // and the pixels of the last frame on these surfaces.
    double work = (view.Stereo ? 2 : 1) *
                  (kPointWork * std::max<int>(gv.NumPoints, 0) + kLineWork * std::max<int>(gv.NumLines, 0));
    if (lanes)
        work += views[0].lanes->drawnWork() + (twoCanvases ? views[1].lanes->drawnWork() : 0);
    const bool backToBack =
        pool_ && (pool_->workersPolling() || start - lastFrameEnd_ < pool_->pollFor());
    const bool parallel = lanes && pool_ && work >= (backToBack ? parallelWork_ : parallelWorkAsleep_);
    const int tasks = parallel ? pool_->threads() : 1;
    for (int v = 0; v < 2; ++v) {
        if (views[v].lanes && (v == 0 || twoCanvases))
            views[v].lanes->openLanes(tasks, pool_);
    }
    if (curveSubdividers_.size() < static_cast<size_t>(tasks))
        curveSubdividers_.resize(static_cast<size_t>(tasks));
    return FrameSetup{target,
                      tasks,
                      {view.Stereo, view.ColorW, view.Gradient},
                      !view.Section.On                                   ? FrameSetup::Wireframe::Shown
                      : view.Section.Style == SectionStyle::OverWireframe ? FrameSetup::Wireframe::Dimmed
                                                                          : FrameSetup::Wireframe::Hidden,
                      projection,
                      placement.sideBySide,
                      {views[0], views[1]},
                      view.Stereo ? MakeRotationMatrix(2, 0, view.StereoDepth) : std::nullopt};
}

FrameRenderer::WRange FrameRenderer::projectPoints(GlobalVariables &gv, const FrameSetup &frame)
{
    const int numPoints = gv.NumPoints;
    const size_t pointSlots = static_cast<size_t>(std::max(numPoints, 0)) + 1;
    constexpr Pixel kNone{FrameSetup::kNoPixel, FrameSetup::kNoPixel};
    // Arrays may be shorter than the count only through a fault elsewhere;
    // never read past them.
    if (gv.RotatedPoints.size() < pointSlots || gv.ScreenPoints.size() < pointSlots ||
        gv.StereoScreenPoints.size() < pointSlots) {
        firstPixels_.assign(pointSlots, kNone);
        secondPixels_.assign(pointSlots, kNone);
        return WRange{};
    }
    // Every slot is written below.
    firstPixels_.resize(pointSlots);
    secondPixels_.resize(pointSlots);
    // Slot 0 is the zero point, which lines may name.
    firstPixels_[0] = frame.pixelOf(0, gv.ScreenPoints[0].X, gv.ScreenPoints[0].Y);
    secondPixels_[0] = frame.pixelOf(1, gv.StereoScreenPoints[0].X, gv.StereoScreenPoints[0].Y);
    if (CurvedLines(frame.projection.mode)) {
        movedPoints_.resize(pointSlots);
        depthSides_.resize(pointSlots);
        // The zero point is never projected: its lines are drawn straight.
        constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
        movedPoints_[0] = Vector4{kNone, kNone, kNone, kNone};
    }

    // Each chunk keeps its own W range; min and max give the same values in
    // any grouping.
    const int tasks = std::min(frame.tasks, std::max(numPoints, 1));
    chunkRanges_.assign(static_cast<size_t>(tasks), ChunkRange{});
    runChunks(tasks, numPoints, [&](int t, int first, int last) {
        WRange &own = chunkRanges_[static_cast<size_t>(t)].range;
        const WRange part = projectChunk(gv, frame, first, last, t);
        own.max = std::max(own.max, part.max);
        own.min = std::min(own.min, part.min);
        own.allFinite = own.allFinite && part.allFinite;
    });
    WRange range = chunkRanges_[0].range;
    for (size_t t = 1; t < chunkRanges_.size(); ++t) {
        const WRange &part = chunkRanges_[t].range;
        if (part.max > range.max)
            range.max = part.max;
        if (part.min < range.min)
            range.min = part.min;
        range.allFinite = range.allFinite && part.allFinite;
    }
    return range;
}

FrameRenderer::WRange FrameRenderer::projectChunk(GlobalVariables &gv, const FrameSetup &frame, int first, int last,
                                                  int lane)
{
    switch (frame.projection.mode) {
    case ProjectionMode::Perspective:
        return projectChunkIn<ProjectionMode::Perspective>(gv, frame, first, last, lane);
    case ProjectionMode::Orthographic:
        return projectChunkIn<ProjectionMode::Orthographic>(gv, frame, first, last, lane);
    case ProjectionMode::Stereographic:
        break;
    }
    return projectChunkIn<ProjectionMode::Stereographic>(gv, frame, first, last, lane);
}

template <ProjectionMode Mode>
FrameRenderer::WRange FrameRenderer::projectChunkIn(GlobalVariables &gv, const FrameSetup &frame, int first, int last,
                                                    int lane)
{
    constexpr Pixel kNone{FrameSetup::kNoPixel, FrameSetup::kNoPixel};
    WRange range;
    const bool stereo = frame.flags.Stereo;
    const Matrix4 *secondTurn = stereo && frame.stereoTurn ? &*frame.stereoTurn : nullptr;
    constexpr bool curved = CurvedLines(Mode);
    // Side by side both views show in the first view's colours.
    const Rgb secondDotColour = frame.sideBySide ? kPureBlue : kPureRed;
    for (int i = first; i <= last; ++i) {
        const Vector4 &rotated = Item(gv.RotatedPoints, i);
        const double w = rotated.W;  // the W range uses the untranslated value
        if (w > range.max)
            range.max = w;
        if (w < range.min)
            range.min = w;
        range.allFinite = range.allFinite && std::isfinite(w);

        Item(firstPixels_, i) = kNone;
        Item(secondPixels_, i) = kNone;
        if (stereo && !secondTurn)
            continue;  // no second view can be made, so neither is drawn
        ProjectedPoint projected;
        if (ProjectPointIn<Mode>(rotated, frame.projection, secondTurn, projected) != ProjectionReach::Picture)
            continue;
        const Vector4 &p = projected.first;
        const Vector4 &q = projected.second;
        Item(gv.ScreenPoints, i).X = p.X;
        Item(gv.ScreenPoints, i).Y = p.Y;
        Item(gv.StereoScreenPoints, i).X = q.X;
        Item(gv.StereoScreenPoints, i).Y = q.Y;
        if constexpr (curved) {
            Item(movedPoints_, i) = projected.moved;
            Item(depthSides_, i) = (projected.firstDepth > 0 ? 1 : 0) | (projected.secondDepth > 0 ? 2 : 0);
        }

        const Pixel firstDot = frame.pixelOf(0, p.X, p.Y);
        Item(firstPixels_, i) = firstDot;
        if (!std::isnan(firstDot.x))
            frame.dot(0, lane, firstDot, kPureBlue);
        if (stereo) {
            const Pixel secondDot = frame.pixelOf(1, q.X, q.Y);
            Item(secondPixels_, i) = secondDot;
            if (!std::isnan(secondDot.x))
                frame.dot(1, lane, secondDot, secondDotColour);
        }
    }
    return range;
}

void FrameRenderer::drawLines(const GlobalVariables &gv, const FrameSetup &frame, const WRange &range)
{
    const int numLines = gv.NumLines;
    if (numLines < 1 || gv.Lines.size() < static_cast<size_t>(numLines) + 1)
        return;
    // A line whose intensity is not finite keeps the previous line's: then the
    // lines depend on each other and run on one thread. With every W finite,
    // the zero point's within the range and twice the range finite, every
    // intensity is finite.
    const double zeroW = gv.RotatedPoints.empty() ? 0 : gv.RotatedPoints[0].W;
    const bool independent = !(frame.flags.ColorW || frame.flags.Gradient) ||
                             (range.allFinite && zeroW >= range.min && zeroW <= range.max &&
                              std::isfinite(2 * (range.max - range.min)));
    const int tasks = independent ? std::min(frame.tasks, numLines) : 1;
    const bool curved = CurvedLines(frame.projection.mode);
    runChunks(tasks, numLines, [&](int t, int first, int last) {
        if (curved)
            drawLineChunk<true>(gv, frame, range, first, last, t);
        else
            drawLineChunk<false>(gv, frame, range, first, last, t);
    });
}

template <bool Curved>
void FrameRenderer::drawLineChunk(const GlobalVariables &gv, const FrameSetup &frame, const WRange &range, int first,
                                  int last, int lane)
{
    const FrameSetup::Flags &flags = frame.flags;
    const double k = intensityScale(range.min, range.max);
    const bool shaded = flags.ColorW || flags.Gradient;
    double c = 0;
    // Without shading every line has c = 255 and the same two colours.
    const LineChannels plain = ComputeLineChannels(255, flags.ColorW, flags.Gradient);
    // Side by side both views show in the first view's colours.
    const auto secondViewColour = frame.sideBySide ? FirstViewColour : SecondViewColour;
    Rgb firstColour = FirstViewColour(plain);
    Rgb secondColour = secondViewColour(plain);
    const int numPoints = gv.NumPoints;
    for (int i = first; i <= last; ++i) {
        const Vector4 &line = Item(gv.Lines, i);
        const int a = pointIndex(line.X, numPoints);
        const int b = pointIndex(line.Y, numPoints);
        if (a < 0 || b < 0)
            continue;
        const Pixel &from = Item(firstPixels_, a);
        const Pixel &to = Item(firstPixels_, b);
        const bool firstView = !std::isnan(from.x) && !std::isnan(to.x);
        const bool secondView =
            flags.Stereo && !std::isnan(Item(secondPixels_, a).x) && !std::isnan(Item(secondPixels_, b).x);
        if (!firstView && !secondView)
            continue;  // an end that failed to project, or both views beyond single precision

        if (shaded) {
            const double meanOffset =
                ((Item(gv.RotatedPoints, a).W - range.min) + (Item(gv.RotatedPoints, b).W - range.min)) / 2;
            const double value = 255 - k * meanOffset;
            if (std::isfinite(value))
                c = value;  // a failed step keeps the previous intensity
            const LineChannels channels = ComputeLineChannels(c, flags.ColorW, flags.Gradient);
            firstColour = FirstViewColour(channels);
            secondColour = secondViewColour(channels);
        }

        if constexpr (Curved) {
            const std::optional<LineCurve> curve = LineCurve::Between(Item(movedPoints_, a), Item(movedPoints_, b));
            // Which side of the Z camera each view of the line starts on.
            const uint8_t sides = curve ? Item(depthSides_, a) : 0;
            if (firstView)
                drawLine(frame, 0, curve, from, to, (sides & 1) != 0, frame.wireframeColour(firstColour), lane);
            if (secondView)
                drawLine(frame, 1, curve, Item(secondPixels_, a), Item(secondPixels_, b), (sides & 2) != 0,
                         frame.wireframeColour(secondColour), lane);
        } else {
            if (firstView)
                frame.segment(0, lane, from, to, frame.wireframeColour(firstColour));
            if (secondView)
                frame.segment(1, lane, Item(secondPixels_, a), Item(secondPixels_, b),
                              frame.wireframeColour(secondColour));
        }
    }
}

void FrameRenderer::drawSection(const GlobalVariables &gv, const FrameSetup &frame, const WRange &range,
                                const SectionView &view)
{
    const CrossSection &section = cutter_.cut(gv, frame.projection.translation, view.Plane);
    constexpr Pixel kNone{FrameSetup::kNoPixel, FrameSetup::kNoPixel};
    const bool stereo = frame.flags.Stereo;
    const Matrix4 *secondTurn = stereo && frame.stereoTurn ? &*frame.stereoTurn : nullptr;
    const bool curved = CurvedLines(frame.projection.mode);
    sectionFirst_.assign(section.points.size(), kNone);
    sectionSecond_.assign(section.points.size(), kNone);
    sectionMoved_.resize(section.points.size());
    sectionSides_.resize(section.points.size());
    if (stereo && !secondTurn)
        return;  // no second view can be made, so neither is drawn, as for the scene
    for (size_t i = 0; i < section.points.size(); ++i) {
        ProjectedPoint projected;
        if (ProjectPoint(section.points[i], frame.projection, secondTurn, projected) != ProjectionReach::Picture)
            continue;
        sectionFirst_[i] = frame.pixelOf(0, projected.first.X, projected.first.Y);
        if (stereo)
            sectionSecond_[i] = frame.pixelOf(1, projected.second.X, projected.second.Y);
        sectionMoved_[i] = projected.moved;
        sectionSides_[i] = (projected.firstDepth > 0 ? 1 : 0) | (projected.secondDepth > 0 ? 2 : 0);
    }

    // Its own colour; with Color W the lines' rule at the edge's mean W. In
    // the red/blue pair each view's own; side by side, both as one view.
    const double k = intensityScale(range.min, range.max);
    const bool pair = stereo && !frame.sideBySide;
    const Rgb plainFirst = pair ? kPureBlue : kSectionColour;
    const Rgb plainSecond = pair ? kPureRed : kSectionColour;
    const auto secondViewColour = frame.sideBySide ? FirstViewColour : SecondViewColour;
    for (const auto &[a, b] : section.edges) {
        Rgb firstColour = plainFirst, secondColour = plainSecond;
        if (frame.flags.ColorW) {
            const double meanOffset = ((section.points[size_t(a)].W - range.min) + (section.points[size_t(b)].W - range.min)) / 2;
            const double c = 255 - k * meanOffset;
            if (std::isfinite(c)) {
                const LineChannels channels = ComputeLineChannels(c, true, frame.flags.Gradient);
                firstColour = FirstViewColour(channels);
                secondColour = secondViewColour(channels);
            }
        }
        const std::optional<LineCurve> curve =
            curved ? LineCurve::Between(sectionMoved_[size_t(a)], sectionMoved_[size_t(b)]) : std::nullopt;
        const uint8_t sides = sectionSides_[size_t(a)];
        const Pixel &from = sectionFirst_[size_t(a)], &to = sectionFirst_[size_t(b)];
        if (!std::isnan(from.x) && !std::isnan(to.x))
            drawLine(frame, 0, curve, from, to, (sides & 1) != 0, firstColour, 0);
        const Pixel &from2 = sectionSecond_[size_t(a)], &to2 = sectionSecond_[size_t(b)];
        if (stereo && !std::isnan(from2.x) && !std::isnan(to2.x))
            drawLine(frame, 1, curve, from2, to2, (sides & 2) != 0, secondColour, 0);
    }
}

void FrameRenderer::drawLine(const FrameSetup &frame, int view, const std::optional<LineCurve> &curve,
                             const Pixel &from, const Pixel &to, bool inFront, Rgb colour, int lane)
{
    if (curve)
        drawCurve(frame, view, *curve, from, to, inFront, colour, lane);
    else
        frame.segment(view, lane, from, to, colour);
}

void FrameRenderer::drawCurve(const FrameSetup &frame, int view, const LineCurve &curve, const Pixel &from,
                              const Pixel &to, bool inFront, Rgb colour, int lane)
{
    const ViewTarget &target = frame.views[view];
    const Matrix4 *secondTurn = view == 1 && frame.stereoTurn ? &*frame.stereoTurn : nullptr;
    // The first view of the stereographic stage needs none of the rest of
    // the projection.
    const bool firstOnly = !secondTurn && frame.projection.mode == ProjectionMode::Stereographic;
    const double zoomZ = frame.projection.zoomZ;
    // Images are pixels of the view's surface. Where the curve passes to the
    // other side of the Z camera its image jumps: the polyline ends there, as
    // at the pole.
    LineCurve::Halving halving;
    auto eval = [&](double t, const CurvePixel &near, const CurvePixel &far, CurvePixel &out) {
        out.curve = halving.Halfway(near.curve, near.t, far.curve, far.t);
        out.t = t;
        double x, y;
        bool front;
        if (firstOnly) {
            if (!StereographicFirstView(out.curve.direction, out.curve.radius, zoomZ, x, y, front))
                return false;
        } else {
            ProjectedPoint projected;
            if (ProjectMovedPoint(out.curve.Moved(), frame.projection, secondTurn, projected) !=
                ProjectionReach::Picture)
                return false;
            const Vector4 &p = view == 0 ? projected.first : projected.second;
            x = p.X;
            y = p.Y;
            front = (view == 0 ? projected.firstDepth : projected.secondDepth) > 0;
        }
        if (front != inFront)
            return false;
        out.x = target.pixels.X(x);
        out.y = target.pixels.Y(y);
        float single;
        return PixelMapping::SinglePrecision(out.x, single) && PixelMapping::SinglePrecision(out.y, single);
    };
    auto offChord = [](const CurvePixel &a, const CurvePixel &m, const CurvePixel &b) {
        return DistanceToSegment(m.x, m.y, a.x, a.y, b.x, b.y);
    };
    const double left = -kCurveReach, top = -kCurveReach;
    const double right = target.width + kCurveReach, bottom = target.height + kCurveReach;
    auto matters = [&](const CurvePixel &p, const CurvePixel &q, const CurvePixel &r) {
        const bool leftOf = p.x < left && q.x < left && r.x < left;
        const bool rightOf = p.x > right && q.x > right && r.x > right;
        const bool above = p.y < top && q.y < top && r.y < top;
        const bool below = p.y > bottom && q.y > bottom && r.y > bottom;
        return !(leftOf || rightOf || above || below);
    };
    const std::vector<CurveSample<CurvePixel>> &samples = Item(curveSubdividers_, lane).Subdivide(
        CurvePixel{curve.Start(), 0, from.x, from.y}, CurvePixel{curve.End(), 1, to.x, to.y}, kCurvePieces,
        kCurveTolerance, eval, offChord, matters);
    // The ends are the dots' own pixels; the samples between them are rounded
    // to single precision. Pieces in a row that all lie beyond one side of the
    // surface, farther than any pen reaches, cannot be seen: they are drawn as
    // one segment, which lies beyond it too (and keeps the polyline whole).
    // A brush of the widest pen reaches 5 pixels from its centre.
    constexpr float kUnseen = 16;
    const float nearLeft = -kUnseen, nearTop = -kUnseen;
    const float nearRight = target.width + kUnseen, nearBottom = target.height + kUnseen;
    const auto beyond = [&](const Pixel &a, const Pixel &b) {
        return (a.x < nearLeft && b.x < nearLeft ? 1 : 0) | (a.x > nearRight && b.x > nearRight ? 2 : 0) |
               (a.y < nearTop && b.y < nearTop ? 4 : 0) | (a.y > nearBottom && b.y > nearBottom ? 8 : 0);
    };
    Pixel previous = from;
    Pixel runFrom = from;
    int runSides = 0;  // the sides every piece of the row unseen so far lies beyond
    for (size_t k = 1; k < samples.size(); ++k) {
        const bool last = k + 1 == samples.size() && samples[k].t == 1;
        const CurvePixel &at = samples[k].at;
        const Pixel next = last ? to : Pixel{static_cast<float>(at.x), static_cast<float>(at.y)};
        const int sides = beyond(previous, next);
        if (runSides & sides) {
            runSides &= sides;
        } else {
            if (runSides)
                frame.piece(view, lane, runFrom, previous, colour);
            runSides = sides;
            runFrom = previous;
            if (!sides)
                frame.piece(view, lane, previous, next, colour);
        }
        previous = next;
    }
    if (runSides)
        frame.piece(view, lane, runFrom, previous, colour);
}

}  // namespace quadralis
