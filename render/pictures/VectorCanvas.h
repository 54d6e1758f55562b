#pragma once
// A Canvas that keeps what is drawn as shapes, for the SVG and PDF writers.
//
// Units: user units of the picture, one per pixel, origin top left, the
// picture as large as the surface. A canvas coordinate v names the pixel
// whose centre is nearest to v, as on the raster canvas, and that pixel
// covers v - 0.5 .. v + 0.5; in user units it covers v .. v + 1. Nothing is
// rounded to pixels here.
//
// Brush, as on the raster canvas: a pen of width w spans w pixels around the
// pixel, one more to the left/top for even w. Its centre in user units is
// v + 0.5 for odd w and v for even w.
// - A dot is the w x w square around the brush centre.
// - A segment is a line between the brush centres of its ends, w wide with
//   flat ends, carried on past each end by half a pixel along its major axis
//   (along x when the ends coincide), so its ends are the raster's end pixels.
// - A circle is a ring of that radius around the brush centre, w wide.
//
// What is skipped, as on the raster canvas: coordinates that are not finite,
// circles with a radius beyond 2^20 or below 0. Clipping: a segment is cut to
// the surface grown by the pen width, a dot or circle that cannot reach the
// surface is left out, so the files hold only what can be seen. A segment
// whose ends both lie more than 2^26 pixels off is placed as the raster
// canvas places it (SegmentPixelEnds: between its ends rounded to pixels, or
// not at all) and cut exactly (ClipPixelSegment), so it crosses the surface
// where the raster picture's does.
//
// Views: the renderer draws the first view's dots in pure blue and the second
// view's in pure red, and ends every segment at dots of its own view. Each
// shape is kept with its view: dots by their colour, segments by the view
// whose dots both ends meet. A segment whose ends meet dots of both views
// (where the two views coincide) goes to the first view, or to the second
// when it repeats the segment just drawn into the first, which is the order
// the renderer draws a line's two views in.
//
// A segment that does not meet dots of one view at both ends, a piece of a
// curved line, goes to the view whose dots its ends meet when they meet dots
// of one view only; otherwise, when it starts where the segment before it
// ended, to that segment's view (the next piece of the same curve); otherwise
// to the first view.
//
// Parts (Canvas::Part): each part is a VectorCanvas of its own size; the
// writers place it at its column and cut it to its columns.
//
// Drawing modes: copy pen until SetMergePen, merge pen (OR) after; each shape
// keeps the mode it was drawn in.
//
// Painting order (PaintingOrder): where shapes are painted one over another
// instead of or-ed, the dots go first, then the segments and circles. Among
// shapes drawn in merge mode the order does not change the OR, so within
// each of the two parts they are painted dimmest first: at a crossing the
// brighter shape shows, the colour nearer the OR.

#include "render/Canvas.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace quadralis {

struct VectorShape {
    enum class Kind { Square, Line, Ring };
    Kind kind = Kind::Square;
    double x1 = 0;  // Square: left; Line: first end; Ring: centre
    double y1 = 0;  // Square: top
    double x2 = 0;  // Square: the side; Line: second end; Ring: the radius
    double y2 = 0;
    Rgb colour = 0;
    int penWidth = 1;
    bool merge = false;
};

// The shapes of one view in painting order (see above).
std::vector<VectorShape> PaintingOrder(const std::vector<VectorShape> &shapes);

class VectorCanvas : public Canvas {
public:
    // A black surface of width x height pixels (0 x 0 draws nothing).
    explicit VectorCanvas(int width = 640, int height = 480);

    int width() const { return width_; }
    int height() const { return height_; }
    // The shapes of the first (0) or second (1) view since the last Clear, in
    // drawing order.
    const std::vector<VectorShape> &view(int index) const { return views_[index == 0 ? 0 : 1]; }

    void SetMergePen() override { merge_ = true; }
    void Clear() override;
    float ScaleWidth() const override { return static_cast<float>(width_); }
    float ScaleHeight() const override { return static_cast<float>(height_); }
    void Dot(float x, float y, Rgb colour) override;
    void Segment(float x1, float y1, float x2, float y2, Rgb colour) override;
    void Circle(float x, float y, float radius, Rgb colour) override;
    void BringToFront() override {}
    // Clamped to 1..10, as on the raster canvas.
    void SetPenWidth(int width) override;
    int PenWidth() const override { return penWidth_; }
    Canvas &Part(int index, int left, int width) override;

    // The parts handed out since the last Clear, by index, each with its
    // column on this surface.
    struct PlacedPart {
        int index;
        int left;
        const VectorCanvas *canvas;
    };
    std::vector<PlacedPart> parts() const;

private:
    // The brush centre of canvas coordinate v, in user units.
    double centre(float v) const;
    // The view a segment goes to (see above), remembered for the next one.
    int viewOfSegment(float x1, float y1, float x2, float y2);
    int segmentView(float x1, float y1, float x2, float y2);

    int width_ = 0;
    int height_ = 0;
    int penWidth_ = 1;
    bool merge_ = false;
    std::vector<VectorShape> views_[2];
    // Where each view's dots are, as the bits of their two coordinates.
    std::unordered_set<uint64_t> dotsAt_[2];
    struct Ends {
        float x1, y1, x2, y2;
        bool operator==(const Ends &) const = default;
    };
    // The segment drawn last, when it met both views and went to the first.
    Ends sharedFirst_{};
    bool afterSharedFirst_ = false;
    // Where the segment drawn last ended and the view it went to.
    float lastEndX_ = 0;
    float lastEndY_ = 0;
    int lastView_ = -1;  // none since the last Clear
    std::array<std::unique_ptr<VectorCanvas>, 2> parts_;
    std::array<int, 2> partLeft_{};
    std::array<bool, 2> partsInUse_{};
};

}  // namespace quadralis
