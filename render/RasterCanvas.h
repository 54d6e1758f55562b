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
// drawn at this canvas's BringToFront. The first part handed out after a
// Clear does the pending clear of this picture first.
//
// Lanes (CanvasLanes): dots and segments given to the lanes of a frame are
// rounded and kept, with the same rules as above, and drawn at BringToFront
// in horizontal bands, each band on its own thread and each segment cut
// exactly to the band's rows, so the picture does not depend on the number
// of bands. (With a single lane, small dots and segments are drawn at once:
// the bands gain nothing there.) Dot, Segment and Circle always draw at once.
// Clear blacks out only the box drawn into since the last Clear; while lanes
// are open it is left to the bands, each blacking out its own rows just
// before drawing them.

#include "render/Canvas.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quadralis {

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

private:
    // A segment between rounded pixel ends, with the rows it may touch.
    struct SegmentRecord {
        int32_t x1, y1, x2, y2;
        uint32_t value;
        int32_t top, bottom;
    };
    // The same for ends beyond 32 bits (far off the surface).
    struct FarSegmentRecord {
        int64_t x1, y1, x2, y2;
        uint32_t value;
        int32_t top, bottom;
    };
    struct DotRecord {
        int32_t x, y;
        uint32_t value;
    };
    // What one lane holds: its records, the box they may touch, and an
    // estimate of the pixel work on each row (as differences from the row
    // above, so that a record adds in two places).
    struct alignas(64) Lane {  // one cache line apart: each is filled by its own thread
        std::vector<DotRecord> dots;
        std::vector<SegmentRecord> segments;
        std::vector<FarSegmentRecord> farSegments;
        std::vector<float> rowWork;
        double work = 0;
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
    void drawLanes();
    // Blacks out what Clear left to do, on rows top .. bottom.
    void clearRows(uint32_t *bits, int top, int bottom) const;
    // Does what Clear left to do, before the picture is drawn into or shown.
    void settle() const;
    // Draws what lanes 0 .. lanes - 1 hold on rows top .. bottom, rowsAtOnce
    // rows in each pass.
    void drawBand(uint32_t *bits, int lanes, int top, int bottom, int rowsAtOnce) const;

    // Mutable: a const look at the picture first does the pending clear.
    mutable QImage image_;
    mutable Box unclear_;  // left black-to-be by Clear
    int width_ = 0;
    int height_ = 0;
    int penWidth_ = 1;
    bool merge_ = false;
    std::function<void()> bringToFront_;
    Box drawn_;  // what may have been drawn since the last Clear
    // Lanes in use: lanes_[0 .. openLanes_ - 1]; their brush is laneWidth_.
    std::vector<Lane> lanes_;
    int openLanes_ = 0;
    int laneWidth_ = 1;
    WorkerPool *lanePool_ = nullptr;
    int bandRows_ = 1;  // about how many rows a band holds
    std::vector<float> rowWork_;  // the sum of the lanes' estimates
    // As a part: the canvas whose picture it draws into, and its column there.
    RasterCanvas *owner_ = nullptr;
    int ownerLeft_ = 0;
    // The parts of this canvas, made once; `partsInUse_` says which were
    // handed out since the last Clear.
    std::array<std::unique_ptr<RasterCanvas>, 2> parts_;
    std::array<bool, 2> partsInUse_{};
};

}  // namespace quadralis
