#pragma once
// From projection units to pixels: the one mapping that the renderer draws
// with and the point readout measures and marks with (the SVG and PDF
// pictures get their coordinates from the renderer, so they share it too).
//
// A position (x, y) in projection units lands at pixel
// (centreX + x * scale, centreY + y * scale): the centre in single precision,
// the rest in double precision, handed to a canvas in single precision. The
// origin is the centre of the surface, x to the right, y downwards.
//
// A view drawn on a part of the surface (PlaceViews) is mapped as on a
// surface of that part's size, in the part's own pixels. To map a mode
// differently (another place for a view, another scale), change what
// PlaceViews, MapToSurface and ViewScaleFor give for it; whoever maps a
// position asks a PixelMapping and never writes the formula again.

#include "geometry/Projection.h"

#include <cfloat>
#include <cmath>
#include <optional>

namespace quadralis {

struct PixelMapping {
    float centreX = 0;  // where the projection's origin lands
    float centreY = 0;
    double scale = 0;  // pixels per projection unit: the frame's ViewScale

    // The pixel coordinates of a position, in double precision.
    double X(double x) const { return static_cast<double>(centreX) + x * scale; }
    double Y(double y) const { return static_cast<double>(centreY) + y * scale; }

    // The pixel of (x, y) in single precision, as canvases take it. False
    // when a coordinate does not fit a float (or is NaN); px and py are then
    // of no use.
    bool ToPixel(double x, double y, float &px, float &py) const
    {
        return SinglePrecision(X(x), px) && SinglePrecision(Y(y), py);
    }

    // A pixel coordinate as canvases take it; false when it does not fit a
    // float (or is NaN).
    static bool SinglePrecision(double pixel, float &out)
    {
        if (!(std::fabs(pixel) <= static_cast<double>(FLT_MAX)))
            return false;  // also NaN
        out = static_cast<float>(pixel);
        return true;
    }
};

// The mapping onto a surface of width x height pixels at `viewScale`: the
// origin at (width / 2, height / 2).
inline PixelMapping MapToSurface(float width, float height, double viewScale)
{
    return PixelMapping{width / 2, height / 2, viewScale};
}

// Where the two views of a frame are drawn. On the whole surface, both of
// them, without stereo and in the red/blue mode; side by side, each on one
// half of the surface, `width` / 2 columns (rounded down) wide, drawn exactly
// as on a surface of that size (the same scale rule, the same rounding), the
// left half from column 0, the right half beside it; an odd width's last
// column belongs to neither.
struct SurfacePart {
    int left = 0;   // the part's column 0 on the surface
    int width = 0;  // columns
};
struct ViewPlacement {
    bool sideBySide = false;
    SurfacePart parts[2];  // where the first (0) and the second (1) view are drawn
    int leftView = 0;      // the view on the left half (side by side), which the point readout reads
};

inline ViewPlacement PlaceViews(int width, bool stereo, StereoMode mode)
{
    ViewPlacement placement;
    placement.parts[0] = placement.parts[1] = SurfacePart{0, width};
    if (!stereo || mode == StereoMode::RedBlue)
        return placement;
    const int half = width / 2;
    placement.sideBySide = true;
    // Parallel: the left eye's view (the second, red in red/blue) on the left.
    placement.leftView = mode == StereoMode::Parallel ? 1 : 0;
    placement.parts[placement.leftView] = SurfacePart{0, half};
    placement.parts[1 - placement.leftView] = SurfacePart{half, half};
    return placement;
}

// Pixels per projection unit on a surface `height` pixels high:
// height / (tan(fieldOfView / 2) * zoomZ). nullopt when the denominator is 0
// or the quotient is not finite (a frame then keeps the previous scale).
inline std::optional<double> ViewScaleFor(float height, double fieldOfView, const Projection &projection)
{
    const double denominator = std::tan(fieldOfView / 2) * projection.zoomZ;
    if (denominator == 0)
        return std::nullopt;
    const double scale = static_cast<double>(height) / denominator;
    if (!std::isfinite(scale))
        return std::nullopt;
    return scale;
}

}  // namespace quadralis
