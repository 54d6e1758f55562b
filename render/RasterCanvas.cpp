#include "render/RasterCanvas.h"

#include "geometry/MathProcs.h"
#include "render/SegmentClip.h"
#include "render/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace quadralis {

namespace {

// Beyond 2^30 pixels a dot's or circle's centre cannot touch any surface
// made here, and a rounded coordinate within it converts to int safely.
constexpr double kFar = 1073741824.0;  // 2^30
// Segments far off follow SegmentPixelEnds (render/SegmentClip.h): ends
// within kExactReach are stepped exactly (128-bit integers).
constexpr double kMaxCircleRadius = 1048576.0;  // 2^20
constexpr int kMaxPenWidth = 10;
// Coordinates and surface sizes within which the clipping of a segment fits
// 64-bit integers; beyond them it takes 128 bits.
constexpr int64_t kNarrowCoordinate = int64_t{1} << 28;
constexpr int kNarrowSurface = 1 << 20;
// One thread draws the lanes in bands of at most this much of the picture in
// turn, so that the rows being drawn stay in the core's cache.
constexpr qsizetype kBandBytes = qsizetype{1} << 20;
// Below this much estimated work (in pixel writes) the lanes are drawn on the
// calling thread alone: handing bands to the workers costs more.
constexpr double kParallelWork = 60000;
// The estimated cost of taking up one record, and of cutting a segment to a
// band's rows, in pixel writes.
constexpr double kRecordWork = 4;
constexpr double kCutWork = 32;
// Bands are drawn in cache-sized passes when the records write more pixels
// than this each, on average; with a single lane, dots and segments with
// fewer are drawn at once.
constexpr double kPassWork = 64;

// Every pixel of Format_RGB32 has alpha 0xFF, so one value serves both modes:
// OR leaves the alpha alone, copy writes it.
constexpr uint32_t pixelValue(Rgb colour) { return 0xFF000000u | (colour & 0xFFFFFFu); }
constexpr uint32_t kBlack = 0xFF000000u;

template <bool Merge>
inline void put(uint32_t &pixel, uint32_t value)
{
    if constexpr (Merge)
        pixel |= value;
    else
        pixel = value;
}

// The pixels of a picture and the rows drawing may touch, top .. bottom: the
// whole height, or one band.
struct Surface {
    uint32_t *bits;
    qsizetype stride;  // in pixels
    int width;
    int top;
    int bottom;
};

// The rows top .. bottom of a surface `width` pixels wide whose rows lie
// `stride` pixels apart: the picture's width (rows of 32-bit pixels are never
// padded), which a part of it shares.
Surface band(uint32_t *bits, qsizetype stride, int width, int top, int bottom)
{
    return Surface{bits, stride, width, top, bottom};
}

template <bool Merge>
void fillRect(const Surface &s, int x0, int y0, int x1, int y1, uint32_t value)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, s.top);
    x1 = std::min(x1, s.width - 1);
    y1 = std::min(y1, s.bottom);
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
        if (static_cast<unsigned>(ix) < static_cast<unsigned>(s.width) && iy >= s.top && iy <= s.bottom)
            put<Merge>(s.bits[iy * s.stride + ix], value);
        return;
    }
    fillRect<Merge>(s, ix + lo, iy + lo, ix + hi, iy + hi, value);
}

using Wide = __int128;  // exact products of two coordinates of up to 62 bits
using WideBits = unsigned __int128;

// floor(n / d) and ceil(n / d) for d > 0.
template <class Int>
Int floorDiv(Int n, Int d)
{
    const Int q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
template <class Int>
Int ceilDiv(Int n, Int d)
{
    return -floorDiv<Int>(-n, d);
}

// The stepping state of a segment: `count` pixels along the major axis from
// `from`, minor pixel `m`, and the error term: e grows by inc each step and at
// e >= d the minor pixel moves by dir. Int is int64_t, or Wide for segments
// with ends beyond kNarrowCoordinate.
template <class Int>
struct Run {
    int from;
    int count;
    int m;
    int dir;
    Int e;
    Int inc;
    Int d;
};

template <bool Merge, bool XMajor, class Int>
void stepRun(const Surface &s, Run<Int> r, int lo, int hi, uint32_t value)
{
    const int minorLo = XMajor ? s.top : 0;
    const int minorHi = XMajor ? s.bottom : s.width - 1;
    if (lo == 0 && hi == 0) {
        const qsizetype majorStep = XMajor ? 1 : s.stride;
        const qsizetype minorStep = XMajor ? r.dir * s.stride : r.dir;
        qsizetype at = XMajor ? r.m * s.stride + r.from : r.from * s.stride + r.m;
        // Without a branch per pixel: the minor steps of a slanted line come
        // in no order a predictor could learn.
        for (int n = 0; n < r.count; ++n) {
            put<Merge>(s.bits[at], value);
            r.e += r.inc;
            const bool minor = r.e >= r.d;
            r.e -= minor ? r.d : 0;
            at += majorStep + (minor ? minorStep : 0);
        }
        return;
    }
    int a = r.from;
    for (int n = 0; n < r.count; ++n, ++a) {
        const int m0 = std::max(r.m + lo, minorLo);
        const int m1 = std::min(r.m + hi, minorHi);
        if constexpr (XMajor) {
            uint32_t *p = s.bits + m0 * s.stride + a;
            for (int k = m0; k <= m1; ++k, p += s.stride)
                put<Merge>(*p, value);
        } else {
            uint32_t *row = s.bits + a * s.stride;
            for (int k = m0; k <= m1; ++k)
                put<Merge>(row[k], value);
        }
        r.e += r.inc;
        if (r.e >= r.d) {
            r.e -= r.d;
            r.m += r.dir;
        }
    }
}

// n0 + k * step for k >= 0 when the result is known to be small although the
// product may not be: in wrapping arithmetic, which gives the true value.
template <class Int>
Int smallSum(Int n0, Int k, Int step)
{
    using Bits = std::conditional_t<std::is_same_v<Int, Wide>, WideBits, uint64_t>;
    return static_cast<Int>(static_cast<Bits>(n0) + static_cast<Bits>(k) * static_cast<Bits>(step));
}

// The segment between pixels (a1, b1) and (a2, b2), a the major axis:
// a1 <= a2 and |b2 - b1| <= a2 - a1. At each a from a1 to a2 the minor pixel
// is m(a) = b rounded half up, b = b1 + (a - a1) (b2 - b1) / (a2 - a1), that
// is floor(N(a) / D) with N(a) = 2 b1 da + da + 2 (a - a1) db and D = 2 da.
// When both ends lie within the surface's rows and columns the run starts at
// a1 with m = b1 and remainder da. Otherwise the major range is first cut,
// exactly, to the pixels whose brush span reaches them, so nothing off them is
// stepped over. Int holds the ends, their differences and the products of the
// cut: int64_t within kNarrowCoordinate, Wide within kExactReach.
template <bool Merge, bool XMajor, class Int>
void stepSegment(const Surface &s, Int a1, Int b1, Int a2, Int b2, int lo, int hi, uint32_t value)
{
    const Int majorLo = XMajor ? 0 : s.top;
    const Int majorHi = XMajor ? s.width - 1 : s.bottom;
    const Int minorLo = XMajor ? s.top : 0;
    const Int minorHi = XMajor ? s.bottom : s.width - 1;
    const Int da = a2 - a1;
    const Int db = b2 - b1;
    const int dir = db < 0 ? -1 : 1;
    const Int d = da == 0 ? 1 : 2 * da;
    const Int inc = 2 * (db < 0 ? -db : db);
    // The error term counts in the direction of the minor steps, so one test
    // serves both signs: remainder r for dir 1, D - 1 - r for dir -1.
    auto errorOf = [&](Int remainder) { return dir > 0 ? remainder : d - 1 - remainder; };

    if (a1 >= majorLo && a2 <= majorHi && std::min(b1, b2) >= minorLo && std::max(b1, b2) <= minorHi) {
        const Run<Int> r{static_cast<int>(a1), static_cast<int>(da) + 1, static_cast<int>(b1), dir,
                         errorOf(da == 0 ? 0 : da), inc, d};
        stepRun<Merge, XMajor>(s, r, lo, hi, value);
        return;
    }

    Int from = std::max(a1, majorLo);
    Int to = std::min(a2, majorHi);
    if (from > to)
        return;
    const Int D = d;
    const Int N0 = da == 0 ? b1 : 2 * b1 * da + da;
    const Int slope2 = da == 0 ? 0 : 2 * db;
    // Minor pixels whose span [m + lo, m + hi] touches minorLo .. minorHi:
    // (minorLo - hi) * D <= N(a) < (minorHi + 1 - lo) * D.
    const Int low = (minorLo - hi) * D;
    const Int high = (minorHi + 1 - lo) * D;
    if (slope2 > 0) {
        from = std::max<Int>(from, a1 + ceilDiv<Int>(low - N0, slope2));
        to = std::min<Int>(to, a1 + floorDiv<Int>(high - 1 - N0, slope2));
    } else if (slope2 < 0) {
        from = std::max<Int>(from, a1 + ceilDiv<Int>(N0 - high + 1, -slope2));
        to = std::min<Int>(to, a1 + floorDiv<Int>(N0 - low, -slope2));
    } else if (N0 < low || N0 >= high) {
        return;
    }
    if (from > to)
        return;
    const Int N = smallSum<Int>(N0, from - a1, slope2);  // within the surface's span of D
    const Int m = floorDiv<Int>(N, D);
    const Run<Int> r{static_cast<int>(from), static_cast<int>(to - from) + 1, static_cast<int>(m), dir,
                     errorOf(N - m * D), inc, d};
    stepRun<Merge, XMajor>(s, r, lo, hi, value);
}

// |b - a| for ends within kExactReach, where the difference may pass 2^63.
uint64_t distance(int64_t a, int64_t b)
{
    return a <= b ? uint64_t(b) - uint64_t(a) : uint64_t(a) - uint64_t(b);
}

bool xMajor(const PixelSegment &p) { return distance(p.x1, p.x2) >= distance(p.y1, p.y2); }

template <bool Merge, class Int>
void stepPixelSegment(const Surface &s, const PixelSegment &p, int lo, int hi, uint32_t value)
{
    const Int x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
    if (xMajor(p)) {
        if (x1 <= x2)
            stepSegment<Merge, true, Int>(s, x1, y1, x2, y2, lo, hi, value);
        else
            stepSegment<Merge, true, Int>(s, x2, y2, x1, y1, lo, hi, value);
    } else {
        if (y1 <= y2)
            stepSegment<Merge, false, Int>(s, y1, x1, y2, x2, lo, hi, value);
        else
            stepSegment<Merge, false, Int>(s, y2, x2, y1, x1, lo, hi, value);
    }
}

template <bool Merge>
void drawPixelSegment(const Surface &s, const PixelSegment &p, int lo, int hi, uint32_t value)
{
    const int64_t reach = std::max({std::llabs(p.x1), std::llabs(p.y1), std::llabs(p.x2), std::llabs(p.y2)});
    if (reach <= kNarrowCoordinate && s.width <= kNarrowSurface && s.bottom < kNarrowSurface)
        stepPixelSegment<Merge, int64_t>(s, p, lo, hi, value);
    else
        stepPixelSegment<Merge, Wide>(s, p, lo, hi, value);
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
    const double r = RoundHalfEven(static_cast<double>(v));
    if (!(std::fabs(r) <= kFar))
        return false;
    out = static_cast<int>(r);
    return true;
}

// The brush's offsets around its pixel.
struct Brush {
    int lo;
    int hi;
    explicit Brush(int width) : lo(-(width / 2)), hi(-(width / 2) + width - 1) {}
};

}  // namespace

void RasterCanvas::Box::unite(const Box &other)
{
    if (other.empty())
        return;
    if (empty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

namespace {

using Box = RasterCanvas::Box;

// The part of [left, right] x [top, bottom] on a width x height surface.
Box boxOn(int width, int height, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, width - 1);
    bottom = std::min<int64_t>(bottom, height - 1);
    if (left > right || top > bottom)
        return Box{};
    return Box{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

// The pixels a segment may light: its ends' box with the brush across the
// major axis, on the surface.
Box segmentBox(int width, int height, const PixelSegment &p, const Brush &b)
{
    const bool alongX = xMajor(p);
    return boxOn(width, height, std::min(p.x1, p.x2) + (alongX ? 0 : b.lo),
                      std::min(p.y1, p.y2) + (alongX ? b.lo : 0), std::max(p.x1, p.x2) + (alongX ? 0 : b.hi),
                      std::max(p.y1, p.y2) + (alongX ? b.hi : 0));
}

// About how many pixels of a segment are written on the surface, and the
// rows they lie on (rows first..last): the segment cut to the surface in
// double precision, for balancing the bands only.
struct WorkSpan {
    double pixels;
    int first;
    int last;
};
// The pixels a segment writes when all of it lies on the surface.
double segmentPixels(const PixelSegment &p, const Brush &b)
{
    const double steps = std::max(std::fabs(double(p.x2) - double(p.x1)), std::fabs(double(p.y2) - double(p.y1))) + 1;
    return steps * (b.hi - b.lo + 1);
}

WorkSpan segmentWork(int width, int height, const PixelSegment &p, const Brush &b, const Box &box)
{
    if (std::min(p.x1, p.x2) >= 0 && std::max(p.x1, p.x2) < width && std::min(p.y1, p.y2) >= 0 &&
        std::max(p.y1, p.y2) < height)
        return WorkSpan{segmentPixels(p, b), box.top, box.bottom};  // all of it on the surface
    const bool alongX = xMajor(p);
    // The segment cut to the surface grown by the brush across the major axis.
    double x1 = double(p.x1), y1 = double(p.y1), x2 = double(p.x2), y2 = double(p.y2);
    if (!ClipSegment(x1, y1, x2, y2, alongX ? 0 : -b.hi, alongX ? -b.hi : 0, width - 1 + (alongX ? 0 : -b.lo),
                     height - 1 + (alongX ? -b.lo : 0)))
        return WorkSpan{0, box.top, box.top};  // passes by a corner
    const double visibleSteps = std::max(std::fabs(x2 - x1), std::fabs(y2 - y1)) + 1;
    double first = std::floor(std::min(y1, y2)) + (alongX ? b.lo : 0);
    double last = std::ceil(std::max(y1, y2)) + (alongX ? b.hi : 0);
    first = std::clamp(first, 0.0, height - 1.0);
    last = std::clamp(last, first, height - 1.0);
    return WorkSpan{visibleSteps * (b.hi - b.lo + 1), static_cast<int>(first), static_cast<int>(last)};
}

// Adds `work` spread evenly over rows first..last to a lane's estimate.
void addWork(std::vector<float> &rowWork, double &total, double work, int first, int last)
{
    total += work;
    if (last - first < 8)
        first = last = (first + last) / 2;  // a short record counts on its middle row alone
    else
        work /= last - first + 1;
    rowWork[static_cast<size_t>(first)] += static_cast<float>(work);
    rowWork[static_cast<size_t>(last) + 1] -= static_cast<float>(work);
}

// Where a dot of brush b lands on a width x height surface and the box it
// lights; false when it draws nothing.
bool placeDot(int width, int height, float x, float y, const Brush &b, int &ix, int &iy, Box &box)
{
    if (width <= 0 || !pixelOf(x, ix) || !pixelOf(y, iy))
        return false;
    box = boxOn(width, height, int64_t{ix} + b.lo, int64_t{iy} + b.lo, int64_t{ix} + b.hi, int64_t{iy} + b.hi);
    return !box.empty();
}

// The pixel ends of a segment of brush b and the box it may light; false
// when it draws nothing.
bool placeSegment(int width, int height, float x1, float y1, float x2, float y2, const Brush &b, PixelSegment &p,
                  Box &box)
{
    if (width <= 0 || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
        !SegmentPixelEnds(x1, y1, x2, y2, p))
        return false;
    box = segmentBox(width, height, p, b);
    return !box.empty();
}

}  // namespace

RasterCanvas::RasterCanvas(int width, int height)
{
    resize(width, height);
}

RasterCanvas::RasterCanvas(RasterCanvas &owner, int left, int width)
{
    owner_ = &owner;
    ownerLeft_ = left;
    width_ = width;
    height_ = owner.height_;
}

qsizetype RasterCanvas::rowStride() const
{
    return owner_ ? owner_->rowStride() : width_;
}

namespace {
// `box` moved right by `columns`.
RasterCanvas::Box shifted(RasterCanvas::Box box, int columns)
{
    if (!box.empty()) {
        box.left += columns;
        box.right += columns;
    }
    return box;
}
}  // namespace

Canvas &RasterCanvas::Part(int index, int left, int width)
{
    const size_t i = index == 0 ? 0 : 1;
    left = std::clamp(left, 0, width_);
    width = std::clamp(width, 0, width_ - left);
    std::unique_ptr<RasterCanvas> &part = parts_[i];
    if (partsInUse_[i] && part->ownerLeft_ == left && part->width_ == width && part->height_ == height_)
        return *part;
    if (partsInUse_[i]) {  // other columns: what it drew goes as with a Clear
        unclear_.unite(shifted(part->drawn_, part->ownerLeft_));
        unclear_.unite(shifted(part->unclear_, part->ownerLeft_));
    }
    settle();  // the pending clear, before the part draws into these pixels
    if (!part)
        part.reset(new RasterCanvas(*this, left, width));
    part->ownerLeft_ = left;
    part->width_ = width;
    part->height_ = height_;
    part->openLanes_ = 0;
    part->drawn_ = Box{};
    part->unclear_ = Box{};
    part->merge_ = merge_;
    part->penWidth_ = penWidth_;
    partsInUse_[i] = true;
    return *part;
}

void RasterCanvas::drawParts()
{
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (partsInUse_[i])
            parts_[i]->BringToFront();  // its lanes and pending clear; a part calls nothing back
    }
}

void RasterCanvas::resize(int width, int height)
{
    openLanes_ = 0;
    drawn_ = Box{};
    unclear_ = Box{};
    partsInUse_ = {};  // the new picture is black
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        width_ = 0;
        height_ = 0;
        return;
    }
    image_ = QImage(width, height, QImage::Format_RGB32);  // null when the memory cannot be had
    width_ = width;
    height_ = height;
    image_.fill(kBlack);
}

// Only ever called on the thread that owns the canvas.
uint32_t *RasterCanvas::pixels() const
{
    if (owner_) {
        uint32_t *bits = owner_->pixels();
        return bits ? bits + ownerLeft_ : nullptr;
    }
    uint32_t *bits = reinterpret_cast<uint32_t *>(image_.bits());
    if (!bits)
        image_ = QImage();  // a failed copy: failed() from now on
    return bits;
}

void RasterCanvas::Clear()
{
    openLanes_ = 0;
    unclear_.unite(drawn_);
    drawn_ = Box{};
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (!partsInUse_[i])
            continue;
        const RasterCanvas &part = *parts_[i];
        unclear_.unite(shifted(part.drawn_, part.ownerLeft_));
        unclear_.unite(shifted(part.unclear_, part.ownerLeft_));
        partsInUse_[i] = false;
    }
}

void RasterCanvas::clearRows(uint32_t *bits, int top, int bottom) const
{
    const int first = std::max(top, unclear_.top), last = std::min(bottom, unclear_.bottom);
    for (int y = first; y <= last; ++y) {
        uint32_t *row = bits + qsizetype(y) * rowStride();
        std::fill(row + unclear_.left, row + unclear_.right + 1, kBlack);
    }
}

void RasterCanvas::settle() const
{
    if (unclear_.empty())
        return;
    if (uint32_t *bits = pixels())
        clearRows(bits, 0, height_ - 1);
    unclear_ = Box{};
}

const QImage &RasterCanvas::image() const
{
    settle();
    return image_;
}

void RasterCanvas::SetPenWidth(int width)
{
    const int clamped = std::clamp(width, 1, kMaxPenWidth);
    const int lanes = openLanes_;
    if (lanes > 0 && clamped != laneWidth_)
        drawLanes();
    penWidth_ = clamped;
    if (lanes > 0 && openLanes_ == 0)
        openLanes(lanes, lanePool_);
}

void RasterCanvas::BringToFront()
{
    drawParts();
    if (openLanes_ > 0)
        drawLanes();
    openLanes_ = 0;
    settle();
    if (bringToFront_)
        bringToFront_();
}

void RasterCanvas::Dot(float x, float y, Rgb colour)
{
    const Brush b(penWidth_);
    int ix, iy;
    Box box;
    if (!placeDot(width_, height_, x, y, b, ix, iy, box))
        return;
    settle();
    uint32_t *bits = pixels();
    if (!bits)
        return;
    const Surface s = band(bits, rowStride(), width_, 0, height_ - 1);
    if (merge_)
        stamp<true>(s, ix, iy, b.lo, b.hi, pixelValue(colour));
    else
        stamp<false>(s, ix, iy, b.lo, b.hi, pixelValue(colour));
    drawn_.unite(box);
}

void RasterCanvas::Segment(float x1, float y1, float x2, float y2, Rgb colour)
{
    const Brush b(penWidth_);
    PixelSegment p;
    Box box;
    if (!placeSegment(width_, height_, x1, y1, x2, y2, b, p, box))
        return;
    settle();
    uint32_t *bits = pixels();
    if (!bits)
        return;
    const Surface s = band(bits, rowStride(), width_, 0, height_ - 1);
    if (merge_)
        drawPixelSegment<true>(s, p, b.lo, b.hi, pixelValue(colour));
    else
        drawPixelSegment<false>(s, p, b.lo, b.hi, pixelValue(colour));
    drawn_.unite(box);
}

void RasterCanvas::Circle(float x, float y, float radius, Rgb colour)
{
    int cx, cy;
    if (width_ <= 0 || !pixelOf(x, cx) || !pixelOf(y, cy))
        return;
    const double rounded = RoundHalfEven(static_cast<double>(radius));
    if (!(rounded >= 0 && rounded <= kMaxCircleRadius))
        return;
    const int r = static_cast<int>(rounded);
    const Brush b(penWidth_);
    // Bounding box of the ring with its brush; nothing to do when it misses.
    const Box box = boxOn(width_, height_, int64_t{cx} - r + b.lo, int64_t{cy} - r + b.lo,
                               int64_t{cx} + r + b.hi, int64_t{cy} + r + b.hi);
    if (box.empty())
        return;
    settle();
    uint32_t *bits = pixels();
    if (!bits)
        return;
    const Surface s = band(bits, rowStride(), width_, 0, height_ - 1);
    if (merge_)
        drawRing<true>(s, cx, cy, r, b.lo, b.hi, pixelValue(colour));
    else
        drawRing<false>(s, cx, cy, r, b.lo, b.hi, pixelValue(colour));
    drawn_.unite(box);
}

void RasterCanvas::openLanes(int count, WorkerPool *pool)
{
    if (openLanes_ > 0)
        drawLanes();
    openLanes_ = 0;
    if (width_ <= 0 || count < 1)
        return;
    if (lanes_.size() < static_cast<size_t>(count))
        lanes_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Lane &lane = lanes_[static_cast<size_t>(i)];
        lane.dots.clear();
        lane.segments.clear();
        lane.farSegments.clear();
        lane.rowWork.assign(static_cast<size_t>(height_) + 1, 0.0f);
        lane.work = 0;
        lane.box = Box{};
    }
    openLanes_ = count;
    laneWidth_ = penWidth_;
    lanePool_ = pool;
    bandRows_ = std::max(1, height_ / (pool ? pool->threads() : 1));
}

void RasterCanvas::laneDot(int lane, float x, float y, Rgb colour)
{
    const Brush b(laneWidth_);
    int ix, iy;
    Box box;
    if (lane < 0 || lane >= openLanes_ || !placeDot(width_, height_, x, y, b, ix, iy, box))
        return;
    if (openLanes_ == 1) {  // one thread, and a dot is too small to gain by the bands
        settle();
        if (uint32_t *bits = pixels())
            stamp<true>(band(bits, rowStride(), width_, 0, height_ - 1), ix, iy, b.lo, b.hi, pixelValue(colour));
        drawn_.unite(box);
        return;
    }
    Lane &l = lanes_[static_cast<size_t>(lane)];
    l.dots.push_back(DotRecord{ix, iy, pixelValue(colour)});
    l.box.unite(box);
    const int rows = box.bottom - box.top + 1;
    addWork(l.rowWork, l.work, double(box.right - box.left + 1) * rows + kRecordWork, box.top, box.bottom);
}

void RasterCanvas::laneSegment(int lane, float x1, float y1, float x2, float y2, Rgb colour)
{
    const Brush b(laneWidth_);
    PixelSegment p;
    Box box;
    if (lane < 0 || lane >= openLanes_ || !placeSegment(width_, height_, x1, y1, x2, y2, b, p, box))
        return;
    if (openLanes_ == 1 && segmentPixels(p, b) < kPassWork) {  // as a dot
        settle();
        if (uint32_t *bits = pixels())
            drawPixelSegment<true>(band(bits, rowStride(), width_, 0, height_ - 1), p, b.lo, b.hi, pixelValue(colour));
        drawn_.unite(box);
        return;
    }
    Lane &l = lanes_[static_cast<size_t>(lane)];
    constexpr int64_t kNarrow = INT32_MAX;
    if (std::max({std::llabs(p.x1), std::llabs(p.y1), std::llabs(p.x2), std::llabs(p.y2)}) <= kNarrow)
        l.segments.push_back(SegmentRecord{static_cast<int32_t>(p.x1), static_cast<int32_t>(p.y1),
                                           static_cast<int32_t>(p.x2), static_cast<int32_t>(p.y2),
                                           pixelValue(colour), box.top, box.bottom});
    else
        l.farSegments.push_back(FarSegmentRecord{p.x1, p.y1, p.x2, p.y2, pixelValue(colour), box.top, box.bottom});
    l.box.unite(box);
    const WorkSpan span = segmentWork(width_, height_, p, b, box);
    // Each band the segment crosses cuts it anew.
    const double cuts = 1 + double(span.last - span.first) / bandRows_;
    addWork(l.rowWork, l.work, span.pixels + kRecordWork + kCutWork * cuts, span.first, span.last);
}

void RasterCanvas::drawLanes()
{
    const int count = openLanes_;
    openLanes_ = 0;
    double work = 0;
    for (int i = 0; i < count; ++i)
        work += lanes_[static_cast<size_t>(i)].work;
    if (work == 0)
        return;  // BringToFront does the pending clear
    uint32_t *bits = pixels();
    if (!bits)
        return;
    const int threads = lanePool_ && work >= kParallelWork ? std::min(lanePool_->threads(), height_) : 1;
    // Each pass over a band takes up every record again: worth it only for
    // records that write many pixels each.
    size_t records = 0;
    for (int i = 0; i < count; ++i)
        records += lanes_[static_cast<size_t>(i)].dots.size() + lanes_[static_cast<size_t>(i)].segments.size() +
                   lanes_[static_cast<size_t>(i)].farSegments.size();
    const int rowsAtOnce = work >= kPassWork * double(records)
                               ? static_cast<int>(std::max<qsizetype>(1, kBandBytes / (qsizetype(width_) * 4)))
                               : height_;
    if (threads == 1) {
        drawBand(bits, count, 0, height_ - 1, rowsAtOnce);
    } else {
        // Band edges where the estimated work passes each t / threads of the whole.
        rowWork_.assign(static_cast<size_t>(height_) + 1, 0.0f);
        for (int i = 0; i < count; ++i) {
            const std::vector<float> &own = lanes_[static_cast<size_t>(i)].rowWork;
            for (size_t y = 0; y < rowWork_.size(); ++y)
                rowWork_[y] += own[y];
        }
        std::vector<int> edges(static_cast<size_t>(threads) + 1, height_);
        edges[0] = 0;
        double perRow = 0, done = 0;
        int t = 1;
        for (int y = 0; y < height_ && t < threads; ++y) {
            perRow += rowWork_[static_cast<size_t>(y)];
            done += perRow;
            while (t < threads && done >= work * t / threads)
                edges[static_cast<size_t>(t++)] = y + 1;
        }
        lanePool_->run(threads, [&](int band) {
            const int top = edges[static_cast<size_t>(band)];
            const int bottom = edges[static_cast<size_t>(band) + 1] - 1;
            if (top <= bottom)
                drawBand(bits, count, top, bottom, rowsAtOnce);
        });
    }
    unclear_ = Box{};  // every band blacked out its rows
    for (int i = 0; i < count; ++i) {
        Lane &lane = lanes_[static_cast<size_t>(i)];
        drawn_.unite(lane.box);
        lane.dots.clear();
        lane.segments.clear();
        lane.farSegments.clear();
    }
}

void RasterCanvas::drawBand(uint32_t *bits, int lanes, int top, int bottom, int rowsAtOnce) const
{
    const Brush b(laneWidth_);
    for (int first = top; first <= bottom; first += rowsAtOnce) {
        const int last = std::min(bottom, first + rowsAtOnce - 1);
        clearRows(bits, first, last);
        const Surface s = band(bits, rowStride(), width_, first, last);
        for (int i = 0; i < lanes; ++i) {
            const Lane &lane = lanes_[static_cast<size_t>(i)];
            for (const DotRecord &dot : lane.dots)
                if (dot.y + b.hi >= first && dot.y + b.lo <= last)
                    stamp<true>(s, dot.x, dot.y, b.lo, b.hi, dot.value);
            for (const SegmentRecord &r : lane.segments)
                if (r.bottom >= first && r.top <= last)
                    drawPixelSegment<true>(s, PixelSegment{r.x1, r.y1, r.x2, r.y2}, b.lo, b.hi, r.value);
            for (const FarSegmentRecord &r : lane.farSegments)
                if (r.bottom >= first && r.top <= last)
                    drawPixelSegment<true>(s, PixelSegment{r.x1, r.y1, r.x2, r.y2}, b.lo, b.hi, r.value);
        }
    }
}

}  // namespace quadralis
