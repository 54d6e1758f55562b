#pragma once
// A Canvas over a QImage (Format_RGB32) that sets its pixels itself.
//
// Pixel choice: a coordinate names the pixel whose centre is nearest, that is
// RoundHalfEven of the value (ties to even: 320.5 -> 320, 321.5 -> 322).
// Pixel (0, 0) is the top-left one.
//
// Brush: the pen width w (1..10) is a w-pixel span with offsets
// -(w/2) .. w-1-(w/2) around the pixel (centred for odd w, one more pixel to
// the left/top for even w).
// - A dot is the w x w square of that span in both directions.
// - A segment steps pixel by pixel along its major axis (both end pixels lit)
//   and at each step lights the span across the major axis, so its ends are
//   flat and it is w pixels thick measured along the minor axis.
// - A circle is a midpoint-circle ring with a w x w dot at each ring pixel.
//
// Stepping and clipping: a segment runs between the pixels of its rounded
// ends, lighting at each step along the major axis the minor pixel nearest to
// the exact line (halves round up), found with an integer error term. Before
// stepping it is cut, exactly, to the pixels whose brush reaches the surface,
// so a point thrown far off costs no more than the visible part and the
// visible part stands where the whole segment puts it, for ends up to 2^62
// pixels off (128-bit arithmetic). An end beyond that is first moved along
// the segment, measured from the other end, to 2^61 pixels out, which shifts
// the visible part by less than 2^-20 pixels when the other end lies within
// 2^40 pixels; with both ends farther off the segment is not drawn (the rule
// is SegmentPixelEnds in render/SegmentClip.h, which the vector canvas
// follows too).
// Coordinates that are not finite draw nothing. Dots whose centre lies beyond
// 2^30 pixels and circles wider than 2^20 pixels in radius are not drawn.
//
// Drawing modes: copy pen (the pixel becomes the pen colour) until SetMergePen,
// then merge pen (bitwise OR of pen colour and pixel) from then on.
//
// Parts (Canvas::Part): a part is a RasterCanvas of its own size that draws
// straight into its columns of this picture (the same pixels, its rows a
// picture's width apart), so a view drawn there is the view drawn on a
// surface of that size, pixel for pixel, and costs nothing to show. It has no
// picture of its own (image() is empty); it offers lanes as this canvas does,
// drawn at this canvas's BringToFront. A part handed out after a Clear takes
// over the pending clear in its columns (its bands black it out as they
// draw), and where it cannot, the pending clear is done first.
//
// Lanes (CanvasLanes): the picture of a frame whose lanes are opened is cut
// into horizontal bands, a few for each thread of the pool (on one thread,
// bands small enough for the rows to stay in the cache), their edges where
// the last frame's work divides evenly (the time each band took, when it was
// drawn on several threads; otherwise its estimate). Each dot and segment given
// to a lane is rounded with the same rules as above and put, as it comes, in
// that lane's bin of every band it writes on: a segment as the run of pixels
// it steps within that band, cut exactly, so a band only steps what is its
// own. At BringToFront the bands are drawn, each thread of the pool taking
// its own run of them first and then what the others have not come to; the
// picture does not depend on the number of bands or threads. (With a single
// lane, short segments are drawn at once: the bands gain nothing there; the
// pieces of a polyline, which may reach over many rows, are not.) Dot, Segment
// and Circle always draw at once. Clear blacks out only the box drawn into
// since the last Clear; while lanes are open it is left to the bands, each
// blacking out its own rows just before drawing them.

#include "render/Canvas.h"

#include <QImage>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quadralis {

struct PixelSegment;

class RasterCanvas : public Canvas, public CanvasLanes {
public:
    // A black surface of width x height pixels (0 x 0 gives an empty one that
    // draws nothing).
    explicit RasterCanvas(int width = 640, int height = 480);

    // The surface's own methods.

    // New size, contents discarded and cleared to black.
    void resize(int width, int height);

    // Whether the memory for the picture could not be had, when it was made
    // or when a picture shared with a copy elsewhere was to be drawn into:
    // the picture is then null and nothing is drawn until the next resize().
    bool failed() const { return owner_ ? owner_->failed() : width_ > 0 && image_.isNull(); }

    // The picture; lanes' dots and segments appear in it at BringToFront.
    // Null when failed().
    const QImage &image() const;
    int width() const { return width_; }
    int height() const { return height_; }

    // Called by BringToFront; the window sets it to raise its widget.
    void setBringToFront(std::function<void()> callback) { bringToFront_ = std::move(callback); }

    // Whether merge pen (OR) is on.
    bool mergePen() const { return merge_; }

    // For measuring the cost of the pixel writes alone: while `log` is set,
    // Dot, Segment and Circle with merge pen append every pixel they write to
    // it, as y * width + x on the whole surface (a part set to log does so
    // too), in the order written (a pixel written twice twice). What the
    // lanes draw is not logged.
    void setWriteLog(std::vector<uint32_t> *log) { writeLog_ = log; }

    // The Canvas operations.
    void SetMergePen() override { merge_ = true; }
    void Clear() override;
    float ScaleWidth() const override { return static_cast<float>(width_); }
    float ScaleHeight() const override { return static_cast<float>(height_); }
    void Dot(float x, float y, Rgb colour) override;
    void Segment(float x1, float y1, float x2, float y2, Rgb colour) override;
    void Circle(float x, float y, float radius, Rgb colour) override;
    void BringToFront() override;
    // Clamped to 1..10 (what the lanes hold is drawn first, with the old width).
    void SetPenWidth(int width) override;
    int PenWidth() const override { return penWidth_; }
    Canvas &Part(int index, int left, int width) override;

    // Columns and rows, inclusive.
    struct Box {
        int left = 0;
        int top = 0;
        int right = -1;
        int bottom = -1;
        bool empty() const { return left > right || top > bottom; }
        void unite(const Box &other);
    };

    // The CanvasLanes operations; lanes always draw with merge pen.
    void openLanes(int count, WorkerPool *pool) override;
    void laneDot(int lane, float x, float y, Rgb colour) override;
    void laneSegment(int lane, float x1, float y1, float x2, float y2, Rgb colour) override;
    void lanePiece(int lane, float x1, float y1, float x2, float y2, Rgb colour) override;
    double drawnWork() const override { return drawnWork_; }

private:
    // The part of a segment within one band, as it is stepped: `count`
    // pixels along the major axis from `from`, minor pixel `m`, the error
    // term e that grows by inc each step and at e >= d moves the minor pixel
    // by dir.
    struct RunRecord {
        int32_t from, count, m, dir;
        int32_t e, inc, d;
        uint32_t value;
    };
    // A segment whose ends lie beyond 2^28 pixels (far off the surface),
    // between its rounded ends, cut to each band when it is drawn.
    struct FarSegmentRecord {
        int64_t x1, y1, x2, y2;
        uint32_t value;
    };
    struct DotRecord {
        int32_t x, y;
        uint32_t value;
    };
    // What one lane holds for one band: the dots and segments that write on
    // its rows, the runs of segments stepped along a row (x major) or down a
    // column (y major) apart.
    struct Bin {
        std::vector<DotRecord> dots;
        std::vector<RunRecord> rowRuns;
        std::vector<RunRecord> columnRuns;
        std::vector<FarSegmentRecord> farSegments;
        std::vector<RunRecord> &runs(bool alongRows) { return alongRows ? rowRuns : columnRuns; }
    };
    // What one lane holds: a bin for each band, the estimated work in each
    // band and the box its records may touch. Drawing a band empties its bins.
    struct alignas(64) Lane {  // one cache line apart: each is filled by its own thread
        std::vector<Bin> bins;
        std::vector<double> bandWork;
        Box box;
    };

    // A part of `owner`, at its column `left`.
    RasterCanvas(RasterCanvas &owner, int left, int width);
    // The pixels to draw into from this canvas's top-left pixel on (a part's
    // columns in its owner's picture), copied first when the picture is
    // shared (bits() detaches it, so a copy held elsewhere is never drawn
    // into); null when failed(). And how far apart its rows lie.
    uint32_t *pixels() const;
    qsizetype rowStride() const;
    // Draws what the parts handed out since the last Clear still hold in their lanes.
    void drawParts();
    // Sets the bands of the frame whose lanes are opened, for drawing on
    // `threads` threads.
    void planBands(int threads);
    // laneSegment and lanePiece: a short segment on a single lane is drawn
    // at once where `atOnce` allows it.
    void putLaneSegment(int lane, float x1, float y1, float x2, float y2, Rgb colour, bool atOnce);
    // Puts a segment in the lane's bins; it may light `box`. Throws
    // bad_alloc when the bins cannot grow.
    void keepSegment(Lane &lane, const PixelSegment &p, const Box &box, uint32_t value);
    // Puts the runs of the segment (a1, b1)-(a2, b2), a the major axis and
    // a1 <= a2, within 2^28 pixels, in the lane's bins of the bands it writes on.
    template <bool XMajor>
    void binRuns(Lane &lane, int64_t a1, int64_t b1, int64_t a2, int64_t b2, uint32_t value);
    void drawLanes();
    // Blacks out what Clear left to do, on rows top .. bottom.
    void clearRows(uint32_t *bits, int top, int bottom) const;
    // Does what Clear left to do, before the picture is drawn into or shown.
    void settle() const;
    // Draws the bands on `threads` threads of the pool: each its own run of
    // bands (where its rows were last frame, so they are still in its
    // cache), then what the others have not come to, from the far end of
    // their runs.
    void drawBandsOn(uint32_t *bits, int lanes, int threads);
    // Draws what lanes 0 .. lanes - 1 hold for band `index` and empties it.
    void drawBand(uint32_t *bits, int lanes, int index);
    // Draws with the pen of the current mode on the whole picture at once:
    // draw(pen, surface) after the pending clear; `box` is what it may light.
    template <class Draw>
    void drawAtOnce(const Box &box, Draw &&draw);

    // Mutable: a const look at the picture first does the pending clear.
    mutable QImage image_;
    mutable Box unclear_;  // left black-to-be by Clear
    int width_ = 0;
    int height_ = 0;
    int penWidth_ = 1;
    bool merge_ = false;
    std::function<void()> bringToFront_;
    std::vector<uint32_t> *writeLog_ = nullptr;
    Box drawn_;  // what may have been drawn since the last Clear
    // Lanes in use: lanes_[0 .. openLanes_ - 1]; their brush is laneWidth_.
    std::vector<Lane> lanes_;
    int openLanes_ = 0;
    int laneWidth_ = 1;
    WorkerPool *lanePool_ = nullptr;
    // The bands of the open lanes: band b holds rows bandTop_[b] ..
    // bandTop_[b + 1] - 1.
    std::vector<int> bandTop_;
    std::vector<int> bandOfRow_;
    // Which bands a thread has taken up, in the frame being drawn.
    std::unique_ptr<std::atomic<bool>[]> bandTaken_;
    int bandTakenSize_ = 0;
    std::vector<double> bandWork_;
    // The bands of the last frame drawn in bands and their estimated work
    // (empty before the first), and that work summed up from the top row by
    // row: where the next frame's bands are cut.
    std::vector<int> drawnBandTop_;
    std::vector<double> drawnBandWork_;
    std::vector<double> rowCost_;
    bool lanesAbandoned_ = false;  // lanes were opened and not drawn
    // As a part: the canvas whose picture it draws into, and its column there.
    RasterCanvas *owner_ = nullptr;
    int ownerLeft_ = 0;
    // The parts of this canvas, made once; `partsInUse_` says which were
    // handed out since the last Clear.
    std::array<std::unique_ptr<RasterCanvas>, 2> parts_;
    std::array<bool, 2> partsInUse_{};
    // What a single lane drew at once in this frame, and the whole frame's
    // estimate once drawn.
    double atOnceWork_ = 0;
    double drawnWork_ = 0;
};

}  // namespace quadralis
