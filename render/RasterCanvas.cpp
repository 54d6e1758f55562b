#include "RasterCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Beyond this a rounded coordinate cannot touch any surface we make, and it
// still converts to int safely.
constexpr double kFar = 1073741824.0;  // 2^30
constexpr double kMaxCircleRadius = 1048576.0;  // 2^20
constexpr int kMaxPenWidth = 10;

// Every pixel of Format_RGB32 has alpha 0xFF, so one value serves both modes:
// OR leaves the alpha alone, copy writes it.
constexpr uint32_t pixelValue(Rgb colour) { return 0xFF000000u | (colour & 0xFFFFFFu); }

template <bool Merge>
inline void put(uint32_t &pixel, uint32_t value)
{
    if constexpr (Merge)
        pixel |= value;
    else
        pixel = value;
}

struct Surface {
    uint32_t *bits;
    qsizetype stride;  // in pixels
    int width;
    int height;
};

Surface surfaceOf(QImage &image)
{
    // bits() detaches a shared image, so a copy held elsewhere is never drawn into.
    return Surface{reinterpret_cast<uint32_t *>(image.bits()), image.bytesPerLine() / 4, image.width(),
                   image.height()};
}

template <bool Merge>
void fillRect(const Surface &s, int x0, int y0, int x1, int y1, uint32_t value)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, s.width - 1);
    y1 = std::min(y1, s.height - 1);
    for (int y = y0; y <= y1; ++y) {
        uint32_t *row = s.bits + y * s.stride;
        for (int x = x0; x <= x1; ++x)
            put<Merge>(row[x], value);
    }
}

// The w x w square of the brush around pixel (ix, iy).
template <bool Merge>
inline void stamp(const Surface &s, int ix, int iy, int lo, int hi, uint32_t value)
{
    if (lo == 0 && hi == 0) {
        if (static_cast<unsigned>(ix) < static_cast<unsigned>(s.width) &&
            static_cast<unsigned>(iy) < static_cast<unsigned>(s.height))
            put<Merge>(s.bits[iy * s.stride + ix], value);
        return;
    }
    fillRect<Merge>(s, ix + lo, iy + lo, ix + hi, iy + hi, value);
}

// Steps along the major axis (a) from pixel a0 to a1 with the minor position
// b held in 32.32 fixed point, lighting the brush span across the major axis.
// XMajor: a is x and the span runs down a column; otherwise a is y and the
// span runs along a row.
template <bool Merge, bool XMajor>
void stepSegment(const Surface &s, int a0, int a1, int64_t b, int64_t step, int lo, int hi, uint32_t value)
{
    const int minorSize = XMajor ? s.height : s.width;
    constexpr int64_t kHalf = int64_t{1} << 31;
    b += kHalf;  // floor(b + 0.5): nearest pixel
    if (lo == 0 && hi == 0) {
        for (int a = a0; a <= a1; ++a, b += step) {
            const int m = static_cast<int>(b >> 32);
            if (static_cast<unsigned>(m) < static_cast<unsigned>(minorSize)) {
                if constexpr (XMajor)
                    put<Merge>(s.bits[m * s.stride + a], value);
                else
                    put<Merge>(s.bits[a * s.stride + m], value);
            }
        }
        return;
    }
    for (int a = a0; a <= a1; ++a, b += step) {
        const int m = static_cast<int>(b >> 32);
        const int m0 = std::max(m + lo, 0);
        const int m1 = std::min(m + hi, minorSize - 1);
        if constexpr (XMajor) {
            uint32_t *p = s.bits + m0 * s.stride + a;
            for (int k = m0; k <= m1; ++k, p += s.stride)
                put<Merge>(*p, value);
        } else {
            uint32_t *row = s.bits + a * s.stride;
            for (int k = m0; k <= m1; ++k)
                put<Merge>(row[k], value);
        }
    }
}

// The segment between pixel centres (a1, b1) and (a2, b2), a the major axis
// (|b2 - b1| <= |a2 - a1|). Cut to the part whose brush can touch the surface,
// then handed to stepSegment.
template <bool Merge, bool XMajor>
void clipAndStep(const Surface &s, long double a1, long double b1, long double a2, long double b2, int lo, int hi,
                 uint32_t value)
{
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const int majorSize = XMajor ? s.width : s.height;
    const int minorSize = XMajor ? s.height : s.width;
    const long double slope = a2 == a1 ? 0.0L : (b2 - b1) / (a2 - a1);

    long double aLo = std::max(a1, 0.0L);
    long double aHi = std::min(a2, static_cast<long double>(majorSize - 1));
    // Minor positions whose span can still reach the surface, one pixel spare.
    const long double bMin = -hi - 1.0L;
    const long double bMax = static_cast<long double>(minorSize) - lo;
    if (slope == 0) {
        if (b1 < bMin || b1 > bMax)
            return;
    } else {
        long double t1 = a1 + (bMin - b1) / slope;
        long double t2 = a1 + (bMax - b1) / slope;
        if (t1 > t2)
            std::swap(t1, t2);
        aLo = std::max(aLo, std::floor(t1));
        aHi = std::min(aHi, std::ceil(t2));
    }
    if (!(aLo <= aHi))
        return;
    const int from = static_cast<int>(aLo);
    const int to = static_cast<int>(aHi);
    // Measured from the nearer end, where the cancellation is smallest.
    const long double bStart =
        (from - a1 <= a2 - from) ? b1 + (from - a1) * slope : b2 - (a2 - from) * slope;
    const int64_t bFixed = std::llround(std::ldexp(bStart, 32));
    const int64_t stepFixed = std::llround(std::ldexp(slope, 32));
    stepSegment<Merge, XMajor>(s, from, to, bFixed, stepFixed, lo, hi, value);
}

template <bool Merge>
void drawSegment(const Surface &s, double x1, double y1, double x2, double y2, int lo, int hi, uint32_t value)
{
    const long double ax = std::nearbyint(static_cast<long double>(x1));
    const long double ay = std::nearbyint(static_cast<long double>(y1));
    const long double bx = std::nearbyint(static_cast<long double>(x2));
    const long double by = std::nearbyint(static_cast<long double>(y2));
    if (std::fabs(bx - ax) >= std::fabs(by - ay))
        clipAndStep<Merge, true>(s, ax, ay, bx, by, lo, hi, value);
    else
        clipAndStep<Merge, false>(s, ay, ax, by, bx, lo, hi, value);
}

template <bool Merge>
void drawRing(const Surface &s, int cx, int cy, int r, int lo, int hi, uint32_t value)
{
    int x = r;
    int y = 0;
    int err = 1 - r;
    while (x >= y) {
        stamp<Merge>(s, cx + x, cy + y, lo, hi, value);
        stamp<Merge>(s, cx + y, cy + x, lo, hi, value);
        stamp<Merge>(s, cx - y, cy + x, lo, hi, value);
        stamp<Merge>(s, cx - x, cy + y, lo, hi, value);
        stamp<Merge>(s, cx - x, cy - y, lo, hi, value);
        stamp<Merge>(s, cx - y, cy - x, lo, hi, value);
        stamp<Merge>(s, cx + y, cy - x, lo, hi, value);
        stamp<Merge>(s, cx + x, cy - y, lo, hi, value);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

// Rounds a coordinate to its pixel; false when it is not finite or so far
// off that nothing of a brush there can be seen.
bool pixelOf(float v, int &out)
{
    const double r = std::nearbyint(static_cast<double>(v));
    if (!(std::fabs(r) <= kFar))
        return false;
    out = static_cast<int>(r);
    return true;
}

}  // namespace

RasterCanvas::RasterCanvas(int width, int height)
{
    resize(width, height);
}

void RasterCanvas::resize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        width_ = 0;
        height_ = 0;
        return;
    }
    image_ = QImage(width, height, QImage::Format_RGB32);
    width_ = width;
    height_ = height;
    image_.fill(0xFF000000u);
}

void RasterCanvas::Clear()
{
    if (width_ > 0)
        image_.fill(0xFF000000u);
}

void RasterCanvas::SetPenWidth(int width)
{
    penWidth_ = std::clamp(width, 1, kMaxPenWidth);
}

void RasterCanvas::BringToFront()
{
    if (bringToFront_)
        bringToFront_();
}

void RasterCanvas::Dot(float x, float y, Rgb colour)
{
    int ix, iy;
    if (width_ <= 0 || !pixelOf(x, ix) || !pixelOf(y, iy))
        return;
    const Surface s = surfaceOf(image_);
    const int lo = -(penWidth_ / 2);
    const int hi = lo + penWidth_ - 1;
    if (merge_)
        stamp<true>(s, ix, iy, lo, hi, pixelValue(colour));
    else
        stamp<false>(s, ix, iy, lo, hi, pixelValue(colour));
}

void RasterCanvas::Segment(float x1, float y1, float x2, float y2, Rgb colour)
{
    if (width_ <= 0 || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    const Surface s = surfaceOf(image_);
    const int lo = -(penWidth_ / 2);
    const int hi = lo + penWidth_ - 1;
    if (merge_)
        drawSegment<true>(s, x1, y1, x2, y2, lo, hi, pixelValue(colour));
    else
        drawSegment<false>(s, x1, y1, x2, y2, lo, hi, pixelValue(colour));
}

void RasterCanvas::Circle(float x, float y, float radius, Rgb colour)
{
    int cx, cy;
    if (width_ <= 0 || !pixelOf(x, cx) || !pixelOf(y, cy))
        return;
    const double rounded = std::nearbyint(static_cast<double>(radius));
    if (!(rounded >= 0 && rounded <= kMaxCircleRadius))
        return;
    const int r = static_cast<int>(rounded);
    const int lo = -(penWidth_ / 2);
    const int hi = lo + penWidth_ - 1;
    // Bounding box of the ring with its brush; nothing to do when it misses.
    const long long left = static_cast<long long>(cx) - r + lo;
    const long long right = static_cast<long long>(cx) + r + hi;
    const long long top = static_cast<long long>(cy) - r + lo;
    const long long bottom = static_cast<long long>(cy) + r + hi;
    if (right < 0 || bottom < 0 || left >= width_ || top >= height_)
        return;
    const Surface s = surfaceOf(image_);
    if (merge_)
        drawRing<true>(s, cx, cy, r, lo, hi, pixelValue(colour));
    else
        drawRing<false>(s, cx, cy, r, lo, hi, pixelValue(colour));
}
