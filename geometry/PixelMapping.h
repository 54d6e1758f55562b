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
// To map a mode differently (another centre for a second view, another
// scale), change what MapToSurface and ViewScaleFor give for it; whoever maps
// a position asks a PixelMapping and never writes the formula again.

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
        return toFloat(X(x), px) && toFloat(Y(y), py);
    }

private:
    static bool toFloat(double pixel, float &out)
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
