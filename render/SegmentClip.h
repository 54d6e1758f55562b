#pragma once
// Cutting a segment to a box, and the rule for segments whose ends lie far
// off, shared by the raster and the vector canvas.

#include "geometry/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace quadralis {

// Cuts the segment (x1, y1)-(x2, y2) to the box [left, right] x [top, bottom]
// along itself (Liang-Barsky). The new ends are measured along the segment
// from the end nearer the box, so an end far off costs no precision where the
// segment crosses the box while the other end lies near it (with both far
// off, the crossing is only as precise as Real is at their distance: see
// ClipPixelSegment). Returns false when the segment misses the box. Real is
// double or long double.
template <class Real>
inline bool ClipSegment(Real &x1, Real &y1, Real &x2, Real &y2, std::type_identity_t<Real> left,
                        std::type_identity_t<Real> top, std::type_identity_t<Real> right,
                        std::type_identity_t<Real> bottom)
{
    auto distance = [&](Real x, Real y) { return std::max({left - x, x - right, top - y, y - bottom, Real(0)}); };
    if (distance(x2, y2) < distance(x1, y1))
        return ClipSegment(x2, y2, x1, y1, left, top, right, bottom);
    const Real dx = x2 - x1, dy = y2 - y1;
    Real t0 = 0, t1 = 1;
    // p * t <= q for each of the four borders.
    const Real ps[4] = {-dx, dx, -dy, dy};
    const Real qs[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (ps[i] == 0) {
            if (qs[i] < 0)
                return false;
            continue;
        }
        const Real t = qs[i] / ps[i];
        if (ps[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (!(t0 <= t1))
        return false;
    const Real nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
    const Real nx2 = x1 + t1 * dx, ny2 = y1 + t1 * dy;
    x1 = nx1;
    y1 = ny1;
    x2 = nx2;
    y2 = ny2;
    return true;
}

// Segments far off. A segment whose ends, rounded to pixels, lie within
// kExactReach is placed exactly (128-bit integers). An end beyond it is first
// moved along the segment, in long double from the other end, to the border
// of the box kFarBox around the origin; only when the other end lies within
// kNearReach, so that the moved end's error (about a pixel at 2^61) turns the
// segment where it crosses the surface by less than 2^-20 pixels. Otherwise
// it is not drawn.
inline constexpr double kExactReach = 4611686018427387904.0;  // 2^62
inline constexpr long double kFarBox = 2305843009213693952.0L;  // 2^61
inline constexpr double kNearReach = 1099511627776.0;  // 2^40

// A segment between rounded pixel ends, within kExactReach.
struct PixelSegment {
    int64_t x1, y1, x2, y2;
};

// The pixel ends of a segment between finite ends: each coordinate rounded
// (RoundHalfEven), an end beyond kExactReach first moved in as above. False
// when the segment is not drawn.
inline bool SegmentPixelEnds(double x1, double y1, double x2, double y2, PixelSegment &out)
{
    const double reach1 = std::max(std::fabs(x1), std::fabs(y1)), reach2 = std::max(std::fabs(x2), std::fabs(y2));
    if (std::max(reach1, reach2) <= kExactReach) {
        out = PixelSegment{static_cast<int64_t>(RoundHalfEven(x1)), static_cast<int64_t>(RoundHalfEven(y1)),
                           static_cast<int64_t>(RoundHalfEven(x2)), static_cast<int64_t>(RoundHalfEven(y2))};
        return true;
    }
    if (std::min(reach1, reach2) > kNearReach)
        return false;  // both ends far off: no arithmetic here places it to a pixel
    // The near end lies inside the box, so it stays; the far end moves.
    long double ends[4] = {RoundHalfEven(x1), RoundHalfEven(y1), RoundHalfEven(x2), RoundHalfEven(y2)};
    if (!ClipSegment<long double>(ends[0], ends[1], ends[2], ends[3], -kFarBox, -kFarBox, kFarBox, kFarBox))
        return false;
    out = PixelSegment{std::llrint(ends[0]), std::llrint(ends[1]), std::llrint(ends[2]), std::llrint(ends[3])};
    return true;
}

// Cuts the segment between the pixel ends `p` to the box [left, right] x
// [top, bottom] exactly: the new ends are the points where the line between
// p's ends crosses the box's border (or p's ends, inside it), each worked out
// as an exact fraction in 128-bit integers and rounded once to double, so a
// segment whose ends both lie far off is cut where it really crosses the box.
// The box's borders lie within 2^62, like p's ends. False when the segment
// misses the box.
inline bool ClipPixelSegment(const PixelSegment &p, int64_t left, int64_t top, int64_t right, int64_t bottom,
                             double &x1, double &y1, double &x2, double &y2)
{
    using Wide = __int128;  // products of two differences of up to 63 bits
    // t = num / den along the segment, den > 0.
    struct Fraction {
        Wide num, den;
        bool operator<(const Fraction &o) const { return num * o.den < o.num * den; }
    };
    const Wide dx = Wide(p.x2) - p.x1, dy = Wide(p.y2) - p.y1;
    Fraction t0{0, 1}, t1{1, 1};
    // p * t <= q for each of the four borders.
    const Wide ps[4] = {-dx, dx, -dy, dy};
    const Wide qs[4] = {Wide(p.x1) - left, Wide(right) - p.x1, Wide(p.y1) - top, Wide(bottom) - p.y1};
    for (int i = 0; i < 4; ++i) {
        if (ps[i] == 0) {
            if (qs[i] < 0)
                return false;
            continue;
        }
        const Fraction t = ps[i] < 0 ? Fraction{-qs[i], -ps[i]} : Fraction{qs[i], ps[i]};
        if (ps[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t1 < t0)
        return false;
    // from + t * d as (from * den + num * d) / den: below 2^127 in magnitude.
    auto at = [](int64_t from, Wide d, const Fraction &t) {
        const Wide n = Wide(from) * t.den + t.num * d;
        const Wide whole = n / t.den, rest = n % t.den;
        return static_cast<double>(whole) + static_cast<double>(rest) / static_cast<double>(t.den);
    };
    x1 = at(p.x1, dx, t0);
    y1 = at(p.y1, dy, t0);
    x2 = at(p.x1, dx, t1);
    y2 = at(p.y1, dy, t1);
    return true;
}

}  // namespace quadralis
