#include "render/RasterCanvas.h"

#include "geometry/MathProcs.h"
#include "render/SegmentClip.h"
#include "render/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <climits>
#include <cstdint>
#include <ctime>
#include <memory>
#include <new>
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
// The lanes are drawn in horizontal bands of at most this much of the
// picture, so that the rows being drawn stay in the core's cache, and on
// several threads in at least kBandsPerThread bands for each thread, taken
// up one after another as threads come free.
constexpr qsizetype kBandBytes = qsizetype{1} << 20;
constexpr int kBandsPerThread = 2;
// Below this much estimated work (in pixel writes) the lanes are drawn on the
// calling thread alone: handing bands to the workers costs more.
constexpr double kParallelWork = 60000;
// The estimated cost, in pixel writes along a row, of taking up a dot, of
// starting a run of a segment within a band, of cutting a segment whose ends
// lie far off to a band's rows, and of a pixel step down a column (each such
// step writes another cache line).
constexpr double kRecordWork = 4;
constexpr double kRunWork = 8;
constexpr double kCutWork = 24;
constexpr double kColumnStepWork = 2;
// With a single lane, segments that write fewer pixels than this are drawn
// at once: the bands gain nothing there.
constexpr double kPassWork = 64;

// The processor time this thread has used, in seconds: what a band cost,
// whether or not the system held the thread up meanwhile.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Every pixel of Format_RGB32 has alpha 0xFF, so one value serves both modes:
// OR leaves the alpha alone, copy writes it.
constexpr uint32_t pixelValue(Rgb colour) { return 0xFF000000u | (colour & 0xFFFFFFu); }
constexpr uint32_t kBlack = 0xFF000000u;

// How a pixel takes the pen's value: the two drawing modes, and merge pen
// that also notes each pixel it writes (see RasterCanvas::setWriteLog).
struct CopyPen {
    static void put(uint32_t &pixel, uint32_t value) { pixel = value; }
};
struct MergePen {
    static void put(uint32_t &pixel, uint32_t value) { pixel |= value; }
};
// The log being written on this thread, and the first pixel of its picture.
thread_local std::vector<uint32_t> *writeLog = nullptr;
thread_local const uint32_t *writeLogBase = nullptr;
struct LoggedMergePen {
    static void put(uint32_t &pixel, uint32_t value)
    {
        pixel |= value;
        writeLog->push_back(static_cast<uint32_t>(&pixel - writeLogBase));
    }
};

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

template <class Pen>
void fillRect(const Surface &s, int x0, int y0, int x1, int y1, uint32_t value)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, s.top);
    x1 = std::min(x1, s.width - 1);
    y1 = std::min(y1, s.bottom);
    for (int y = y0; y <= y1; ++y) {
        uint32_t *row = s.bits + y * s.stride;
        for (int x = x0; x <= x1; ++x)
            Pen::put(row[x], value);
    }
}

// The w x w square of the brush around pixel (ix, iy).
template <class Pen>
inline void stamp(const Surface &s, int ix, int iy, int lo, int hi, uint32_t value)
{
    if (lo == 0 && hi == 0) {
        if (static_cast<unsigned>(ix) < static_cast<unsigned>(s.width) && iy >= s.top && iy <= s.bottom)
            Pen::put(s.bits[iy * s.stride + ix], value);
        return;
    }
    fillRect<Pen>(s, ix + lo, iy + lo, ix + hi, iy + hi, value);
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

template <class Pen, bool XMajor, class Int>
void stepRun(const Surface &s, Run<Int> r, int lo, int hi, uint32_t value)
{
    const int minorLo = XMajor ? s.top : 0;
    const int minorHi = XMajor ? s.bottom : s.width - 1;
    if (lo == 0 && hi == 0) {
        const qsizetype majorStep = XMajor ? 1 : s.stride;
        const qsizetype minorStep = XMajor ? r.dir * s.stride : r.dir;
        qsizetype at = XMajor ? r.m * s.stride + r.from : r.from * s.stride + r.m;
        // The minor steps of a slanted line come in no order a predictor
        // could learn, but on one thread, where the rows drawn are mostly
        // not in the cache, the branches let the loads of the next pixels
        // start early; bands drawn in the cache step two runs at once
        // instead (stepTwoRunsDownColumns).
        for (int n = 0; n < r.count; ++n) {
            Pen::put(s.bits[at], value);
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
                Pen::put(*p, value);
        } else {
            uint32_t *row = s.bits + a * s.stride;
            for (int k = m0; k <= m1; ++k)
                Pen::put(row[k], value);
        }
        r.e += r.inc;
        if (r.e >= r.d) {
            r.e -= r.d;
            r.m += r.dir;
        }
    }
}

// Two runs down columns (y major) with pen width 1 at once, without a
// branch for the minor steps: the two error terms do not wait for each
// other, and no mispredicted step throws away the pixels after it. A step
// down a column writes another cache line each time, which the band keeps in
// the core's cache; this takes 0.6 of the time of one run after another
// there.
template <class Pen>
void stepTwoRunsDownColumns(const Surface &s, Run<int32_t> a, uint32_t aValue, Run<int32_t> b, uint32_t bValue)
{
    const int both = std::min(a.count, b.count);
    qsizetype atA = qsizetype(a.from) * s.stride + a.m, atB = qsizetype(b.from) * s.stride + b.m;
    int64_t eA = a.e, eB = b.e;
    for (int n = 0; n < both; ++n) {
        Pen::put(s.bits[atA], aValue);
        Pen::put(s.bits[atB], bValue);
        eA += a.inc;
        eB += b.inc;
        const int64_t movesA = -int64_t(eA >= a.d), movesB = -int64_t(eB >= b.d);  // all ones on a minor step
        eA -= a.d & movesA;
        eB -= b.d & movesB;
        atA += s.stride + (a.dir & movesA);
        atB += s.stride + (b.dir & movesB);
    }
    // The longer one's rest, from the column it has come to.
    const int fromA = a.from + both, fromB = b.from + both;
    stepRun<Pen, false>(s, Run<int32_t>{fromA, a.count - both, int(atA - qsizetype(fromA) * s.stride), a.dir,
                                        int32_t(eA), a.inc, a.d},
                        0, 0, aValue);
    stepRun<Pen, false>(s, Run<int32_t>{fromB, b.count - both, int(atB - qsizetype(fromB) * s.stride), b.dir,
                                        int32_t(eB), b.inc, b.d},
                        0, 0, bValue);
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
// runOn gives the run of it that lies on the surface: when both ends lie
// within the surface's rows and columns it starts at a1 with m = b1 and
// remainder da. Otherwise the major range is first cut, exactly, to the
// pixels whose brush span reaches them, so nothing off them is stepped over;
// false when none does. Int holds the ends, their differences and the
// products of the cut: int64_t within kNarrowCoordinate, Wide within
// kExactReach.
template <bool XMajor, class Int>
bool runOn(const Surface &s, Int a1, Int b1, Int a2, Int b2, int lo, int hi, Run<Int> &run)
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
        run = Run<Int>{static_cast<int>(a1), static_cast<int>(da) + 1, static_cast<int>(b1), dir,
                       errorOf(da == 0 ? 0 : da), inc, d};
        return true;
    }

    Int from = std::max(a1, majorLo);
    Int to = std::min(a2, majorHi);
    if (from > to)
        return false;
    const Int D = d;
    const Int N0 = da == 0 ? b1 : 2 * b1 * da + da;
    const Int slope2 = da == 0 ? 0 : 2 * db;
    // Minor pixels whose span [m + lo, m + hi] touches minorLo .. minorHi:
    // (minorLo - hi) * D <= N(a) < (minorHi + 1 - lo) * D. The minor pixels
    // run from b1 to b2, so when both ends' spans touch, every one does.
    const Int low = (minorLo - hi) * D;
    const Int high = (minorHi + 1 - lo) * D;
    if (std::min(b1, b2) + hi >= minorLo && std::max(b1, b2) + lo <= minorHi) {
        // only the major range is cut
    } else if (slope2 > 0) {
        from = std::max<Int>(from, a1 + ceilDiv<Int>(low - N0, slope2));
        to = std::min<Int>(to, a1 + floorDiv<Int>(high - 1 - N0, slope2));
    } else if (slope2 < 0) {
        from = std::max<Int>(from, a1 + ceilDiv<Int>(N0 - high + 1, -slope2));
        to = std::min<Int>(to, a1 + floorDiv<Int>(N0 - low, -slope2));
    } else if (N0 < low || N0 >= high) {
        return false;
    }
    if (from > to)
        return false;
    const Int N = smallSum<Int>(N0, from - a1, slope2);  // within the surface's span of D
    const Int m = floorDiv<Int>(N, D);
    run = Run<Int>{static_cast<int>(from), static_cast<int>(to - from) + 1, static_cast<int>(m), dir,
                   errorOf(N - m * D), inc, d};
    return true;
}

template <class Pen, bool XMajor, class Int>
void stepSegment(const Surface &s, Int a1, Int b1, Int a2, Int b2, int lo, int hi, uint32_t value)
{
    Run<Int> run;
    if (runOn<XMajor>(s, a1, b1, a2, b2, lo, hi, run))
        stepRun<Pen, XMajor>(s, run, lo, hi, value);
}

// |b - a| for ends within kExactReach, where the difference may pass 2^63.
uint64_t distance(int64_t a, int64_t b)
{
    return a <= b ? uint64_t(b) - uint64_t(a) : uint64_t(a) - uint64_t(b);
}

bool xMajor(const PixelSegment &p) { return distance(p.x1, p.x2) >= distance(p.y1, p.y2); }

template <class Pen, class Int>
void stepPixelSegment(const Surface &s, const PixelSegment &p, int lo, int hi, uint32_t value)
{
    const Int x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
    if (xMajor(p)) {
        if (x1 <= x2)
            stepSegment<Pen, true, Int>(s, x1, y1, x2, y2, lo, hi, value);
        else
            stepSegment<Pen, true, Int>(s, x2, y2, x1, y1, lo, hi, value);
    } else {
        if (y1 <= y2)
            stepSegment<Pen, false, Int>(s, y1, x1, y2, x2, lo, hi, value);
        else
            stepSegment<Pen, false, Int>(s, y2, x2, y1, x1, lo, hi, value);
    }
}

template <class Pen>
void drawPixelSegment(const Surface &s, const PixelSegment &p, int lo, int hi, uint32_t value)
{
    const int64_t reach = std::max({std::llabs(p.x1), std::llabs(p.y1), std::llabs(p.x2), std::llabs(p.y2)});
    if (reach <= kNarrowCoordinate && s.width <= kNarrowSurface && s.bottom < kNarrowSurface)
        stepPixelSegment<Pen, int64_t>(s, p, lo, hi, value);
    else
        stepPixelSegment<Pen, Wide>(s, p, lo, hi, value);
}

template <class Pen>
void drawRing(const Surface &s, int cx, int cy, int r, int lo, int hi, uint32_t value)
{
    int x = r;
    int y = 0;
    int err = 1 - r;
    while (x >= y) {
        stamp<Pen>(s, cx + x, cy + y, lo, hi, value);
        stamp<Pen>(s, cx + y, cy + x, lo, hi, value);
        stamp<Pen>(s, cx - y, cy + x, lo, hi, value);
        stamp<Pen>(s, cx - x, cy + y, lo, hi, value);
        stamp<Pen>(s, cx - x, cy - y, lo, hi, value);
        stamp<Pen>(s, cx - y, cy - x, lo, hi, value);
        stamp<Pen>(s, cx + y, cy - x, lo, hi, value);
        stamp<Pen>(s, cx + x, cy - y, lo, hi, value);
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

// The pixels a segment writes when all of it lies on the surface.
double segmentPixels(const PixelSegment &p, const Brush &b)
{
    const double steps = std::max(std::fabs(double(p.x2) - double(p.x1)), std::fabs(double(p.y2) - double(p.y1))) + 1;
    return steps * (b.hi - b.lo + 1);
}

// About how many pixels a segment whose ends lie far off writes, weighted
// by the cost of its steps: the segment cut to the surface in double
// precision (for the estimate alone).
double farSegmentWork(int width, int height, const PixelSegment &p, const Brush &b)
{
    const bool alongX = xMajor(p);
    double x1 = double(p.x1), y1 = double(p.y1), x2 = double(p.x2), y2 = double(p.y2);
    if (!ClipSegment(x1, y1, x2, y2, alongX ? 0 : -b.hi, alongX ? -b.hi : 0, width - 1 + (alongX ? 0 : -b.lo),
                     height - 1 + (alongX ? -b.lo : 0)))
        return 0;
    const double steps = std::max(std::fabs(x2 - x1), std::fabs(y2 - y1)) + 1;
    return steps * (b.hi - b.lo + 1) * (alongX ? 1 : kColumnStepWork);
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
    // The pending clear must be done before the part draws into these pixels.
    // What of it lies in the part's columns goes to the part, whose bands
    // black it out as they draw, when the rest stays one box beside them;
    // otherwise it is done now.
    Box handed;
    if (partsInUse_[i]) {  // other columns: what it drew goes as with a Clear
        unclear_.unite(shifted(part->drawn_, part->ownerLeft_));
        unclear_.unite(shifted(part->unclear_, part->ownerLeft_));
        settle();
    } else if (!unclear_.empty() && width > 0) {
        const int right = left + width - 1;
        Box inPart = unclear_;
        inPart.left = std::max(inPart.left, left);
        inPart.right = std::min(inPart.right, right);
        if (inPart.empty()) {
        } else if (left <= unclear_.left) {
            unclear_.left = right + 1;
            handed = inPart;
        } else if (right >= unclear_.right) {
            unclear_.right = left - 1;
            handed = inPart;
        } else {
            settle();
        }
        if (unclear_.empty())
            unclear_ = Box{};
    }
    if (!part)
        part.reset(new RasterCanvas(*this, left, width));
    if (part->width_ != width || part->height_ != height_)
        part->lanesAbandoned_ = true;  // its bins were laid out for another size
    part->ownerLeft_ = left;
    part->width_ = width;
    part->height_ = height_;
    part->openLanes_ = 0;
    part->drawn_ = Box{};
    part->unclear_ = shifted(handed, -left);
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
    lanesAbandoned_ = true;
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

template <class Draw>
void RasterCanvas::drawAtOnce(const Box &box, Draw &&draw)
{
    settle();
    uint32_t *bits = pixels();
    if (!bits)
        return;
    const Surface s = band(bits, rowStride(), width_, 0, height_ - 1);
    if (writeLog_ && merge_) {
        writeLog = writeLog_;
        writeLogBase = bits - (owner_ ? ownerLeft_ : 0);  // a part logs at its owner's addresses
        draw(LoggedMergePen{}, s);
        writeLog = nullptr;
    } else if (merge_) {
        draw(MergePen{}, s);
    } else {
        draw(CopyPen{}, s);
    }
    drawn_.unite(box);
}

void RasterCanvas::Dot(float x, float y, Rgb colour)
{
    const Brush b(penWidth_);
    int ix, iy;
    Box box;
    if (!placeDot(width_, height_, x, y, b, ix, iy, box))
        return;
    drawAtOnce(box, [&](auto pen, const Surface &s) {
        stamp<decltype(pen)>(s, ix, iy, b.lo, b.hi, pixelValue(colour));
    });
}

void RasterCanvas::Segment(float x1, float y1, float x2, float y2, Rgb colour)
{
    const Brush b(penWidth_);
    PixelSegment p;
    Box box;
    if (!placeSegment(width_, height_, x1, y1, x2, y2, b, p, box))
        return;
    drawAtOnce(box, [&](auto pen, const Surface &s) {
        drawPixelSegment<decltype(pen)>(s, p, b.lo, b.hi, pixelValue(colour));
    });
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
    drawAtOnce(box, [&](auto pen, const Surface &s) {
        drawRing<decltype(pen)>(s, cx, cy, r, b.lo, b.hi, pixelValue(colour));
    });
}

void RasterCanvas::openLanes(int count, WorkerPool *pool)
{
    if (openLanes_ > 0)
        drawLanes();
    openLanes_ = 0;
    if (width_ <= 0 || count < 1 || failed())
        return;
    lanePool_ = pool;
    // Bands for every thread when the frame is drawn on several lanes or the
    // last one was large enough to be drawn on several threads.
    planBands(pool && (count > 1 || drawnWork_ >= kParallelWork) ? pool->threads() : 1);
    if (lanes_.size() < static_cast<size_t>(count))
        lanes_.resize(static_cast<size_t>(count));
    const size_t bands = bandTop_.size() - 1;
    for (Lane &lane : lanes_) {
        if (lanesAbandoned_) {  // a Clear or resize left them holding a frame never drawn
            for (Bin &bin : lane.bins) {
                bin.dots.clear();
                bin.rowRuns.clear();
                bin.columnRuns.clear();
                bin.farSegments.clear();
            }
            lane.bandWork.assign(lane.bandWork.size(), 0.0);
        }
        // New room is empty, and the bands leave what they draw empty again.
        if (lane.bins.size() < bands)
            lane.bins.resize(bands);
        if (lane.bandWork.size() < bands)
            lane.bandWork.resize(bands, 0.0);
        lane.box = Box{};
    }
    lanesAbandoned_ = true;  // until drawLanes draws them
    openLanes_ = count;
    laneWidth_ = penWidth_;
    atOnceWork_ = 0;
}

void RasterCanvas::planBands(int threads)
{
    const int passRows = static_cast<int>(std::clamp<qsizetype>(kBandBytes / (qsizetype(width_) * 4), 1, height_));
    int bands = (height_ + passRows - 1) / passRows;
    if (threads > 1)
        bands = std::min(std::max(bands, kBandsPerThread * threads), height_);
    bandTop_.assign(static_cast<size_t>(bands) + 1, height_);
    // Equal shares of the last frame's estimated work where there is one (on
    // one thread the bands need only fit the cache), otherwise equal rows.
    // The last frame's work is taken as spread evenly over the rows of each
    // of its bands.
    bool costKnown = threads > 1 && !drawnBandTop_.empty() && drawnBandTop_.back() == height_;
    if (costKnown) {
        rowCost_.resize(static_cast<size_t>(height_) + 1);
        rowCost_[0] = 0;
        for (size_t old = 0; old + 1 < drawnBandTop_.size(); ++old) {
            const int first = drawnBandTop_[old], past = drawnBandTop_[old + 1];
            const double perRow = drawnBandWork_[old] / (past - first);
            for (int y = first; y < past; ++y)
                rowCost_[static_cast<size_t>(y) + 1] = rowCost_[static_cast<size_t>(y)] + perRow;
        }
        costKnown = rowCost_.back() > 0;
    }
    int band = 0;
    for (int y = 0; y < height_ && band < bands; ++y) {
        // Row y starts band `band` once the rows above hold its share; every band keeps a row.
        const bool due = costKnown ? rowCost_[static_cast<size_t>(y)] >= rowCost_.back() * band / bands
                                   : y >= static_cast<int64_t>(height_) * band / bands;
        if (due || height_ - y <= bands - band)
            bandTop_[static_cast<size_t>(band++)] = y;
    }
    bandOfRow_.resize(static_cast<size_t>(height_));
    for (int b = 0; b < bands; ++b)
        std::fill(bandOfRow_.begin() + bandTop_[static_cast<size_t>(b)],
                  bandOfRow_.begin() + bandTop_[static_cast<size_t>(b) + 1], b);
}

void RasterCanvas::laneDot(int lane, float x, float y, Rgb colour)
{
    const Brush b(laneWidth_);
    int ix, iy;
    Box box;
    if (lane < 0 || lane >= openLanes_ || !placeDot(width_, height_, x, y, b, ix, iy, box))
        return;
    Lane &l = lanes_[static_cast<size_t>(lane)];
    const DotRecord dot{ix, iy, pixelValue(colour)};
    const int firstBand = bandOfRow_[static_cast<size_t>(box.top)];
    const int lastBand = bandOfRow_[static_cast<size_t>(box.bottom)];
    l.box.unite(box);
    l.bandWork[static_cast<size_t>(firstBand)] +=
        double(box.right - box.left + 1) * (box.bottom - box.top + 1) + kRecordWork;
    try {
        for (int band = firstBand; band <= lastBand; ++band)
            l.bins[static_cast<size_t>(band)].dots.push_back(dot);
    } catch (const std::bad_alloc &) {
        // No memory to keep it: skipped, as a drawing step that fails is.
    }
}

void RasterCanvas::laneSegment(int lane, float x1, float y1, float x2, float y2, Rgb colour)
{
    putLaneSegment(lane, x1, y1, x2, y2, colour, true);
}

void RasterCanvas::lanePiece(int lane, float x1, float y1, float x2, float y2, Rgb colour)
{
    putLaneSegment(lane, x1, y1, x2, y2, colour, false);
}

void RasterCanvas::putLaneSegment(int lane, float x1, float y1, float x2, float y2, Rgb colour, bool atOnce)
{
    const Brush b(laneWidth_);
    PixelSegment p;
    Box box;
    if (lane < 0 || lane >= openLanes_ || !placeSegment(width_, height_, x1, y1, x2, y2, b, p, box))
        return;
    if (atOnce && openLanes_ == 1 && segmentPixels(p, b) < kPassWork) {  // as a dot
        atOnceWork_ += segmentPixels(p, b) + kRecordWork;
        settle();
        if (uint32_t *bits = pixels())
            drawPixelSegment<MergePen>(band(bits, rowStride(), width_, 0, height_ - 1), p, b.lo, b.hi,
                                       pixelValue(colour));
        drawn_.unite(box);
        return;
    }
    Lane &l = lanes_[static_cast<size_t>(lane)];
    l.box.unite(box);
    try {
        keepSegment(l, p, box, pixelValue(colour));
    } catch (const std::bad_alloc &) {
        // No memory to keep all of it: the bands it reached draw their part,
        // as far as a drawing step that fails goes.
    }
}

void RasterCanvas::keepSegment(Lane &l, const PixelSegment &p, const Box &box, uint32_t value)
{
    const Brush b(laneWidth_);
    if (std::max({std::llabs(p.x1), std::llabs(p.y1), std::llabs(p.x2), std::llabs(p.y2)}) > kNarrowCoordinate ||
        width_ > kNarrowSurface || height_ >= kNarrowSurface) {
        // Ends far off: kept whole in every band of its box, each band cuts it.
        const FarSegmentRecord r{p.x1, p.y1, p.x2, p.y2, value};
        const int firstBand = bandOfRow_[static_cast<size_t>(box.top)];
        const int lastBand = bandOfRow_[static_cast<size_t>(box.bottom)];
        const double share = farSegmentWork(width_, height_, p, b) / (lastBand - firstBand + 1) + kCutWork;
        for (int band = firstBand; band <= lastBand; ++band) {
            l.bins[static_cast<size_t>(band)].farSegments.push_back(r);
            l.bandWork[static_cast<size_t>(band)] += share;
        }
        return;
    }
    if (xMajor(p)) {
        if (p.x1 <= p.x2)
            binRuns<true>(l, p.x1, p.y1, p.x2, p.y2, value);
        else
            binRuns<true>(l, p.x2, p.y2, p.x1, p.y1, value);
    } else {
        if (p.y1 <= p.y2)
            binRuns<false>(l, p.y1, p.x1, p.y2, p.x2, value);
        else
            binRuns<false>(l, p.y2, p.x2, p.y1, p.x1, value);
    }
}

template <bool XMajor>
void RasterCanvas::binRuns(Lane &lane, int64_t a1, int64_t b1, int64_t a2, int64_t b2, uint32_t value)
{
    const Brush b(laneWidth_);
    Run<int64_t> whole;
    if (!runOn<XMajor, int64_t>(Surface{nullptr, width_, width_, 0, height_ - 1}, a1, b1, a2, b2, b.lo, b.hi, whole))
        return;  // passes the surface by
    const double stepWork = (b.hi - b.lo + 1) * (XMajor ? 1 : kColumnStepWork);
    auto put = [&](int band, int from, int count, int64_t m, int64_t e) {
        lane.bins[static_cast<size_t>(band)].runs(XMajor).push_back(
            RunRecord{from, count, static_cast<int32_t>(m), whole.dir, static_cast<int32_t>(e),
                      static_cast<int32_t>(whole.inc), static_cast<int32_t>(whole.d), value});
        lane.bandWork[static_cast<size_t>(band)] += count * stepWork + kRunWork;
    };
    const int64_t inc = whole.inc, d = whole.d;
    // The rows it may write on lie between its ends' minor pixels and their
    // spans (its steps, down a column); most segments stay in one band.
    const int rowTop = XMajor ? static_cast<int>(std::max<int64_t>(0, std::min(b1, b2) + b.lo)) : whole.from;
    const int rowBottom = XMajor ? static_cast<int>(std::min<int64_t>(height_ - 1, std::max(b1, b2) + b.hi))
                                 : whole.from + whole.count - 1;
    if (bandOfRow_[static_cast<size_t>(rowTop)] == bandOfRow_[static_cast<size_t>(rowBottom)]) {
        put(bandOfRow_[static_cast<size_t>(rowTop)], whole.from, whole.count, whole.m, whole.e);
        return;
    }
    if constexpr (!XMajor) {
        // The steps go down the rows: each band takes the steps on its rows,
        // the state at its first row carried on from the band above.
        const int end = whole.from + whole.count;  // one past the last step
        int from = whole.from;
        int64_t m = whole.m, e = whole.e;
        for (int band = bandOfRow_[static_cast<size_t>(from)]; from < end; ++band) {
            const int stop = std::min(end, bandTop_[static_cast<size_t>(band) + 1]);
            put(band, from, stop - from, m, e);
            const int64_t carried = e + (stop - from) * inc;
            m += whole.dir * (carried / d);
            e = carried % d;
            from = stop;
        }
    } else {
        // The steps go along a row and move to the next row now and then: a
        // band takes the steps whose brush span reaches its rows. After n
        // steps the minor pixel has moved floor((e + n inc) / d) times, one
        // at a time; stepAfter(q) is the first step by which it has moved q
        // times (beyond the run when it never does).
        auto stepAfter = [&](int64_t q) -> int64_t {
            if (q <= 0)
                return 0;
            return inc == 0 ? whole.count : std::min<int64_t>(whole.count, (q * d - whole.e + inc - 1) / inc);
        };
        const int64_t m0 = whole.m;
        const int64_t lastMoves = (whole.e + (whole.count - 1) * inc) / d;
        const int64_t mEnd = m0 + whole.dir * lastMoves;
        const int top = static_cast<int>(std::max<int64_t>(0, std::min(m0, mEnd) + b.lo));
        const int bottom = static_cast<int>(std::min<int64_t>(height_ - 1, std::max(m0, mEnd) + b.hi));
        for (int band = bandOfRow_[static_cast<size_t>(top)]; band <= bandOfRow_[static_cast<size_t>(bottom)]; ++band) {
            // The minor pixels whose span reaches the band, as moves from the start.
            const int64_t low = bandTop_[static_cast<size_t>(band)] - b.hi;
            const int64_t high = bandTop_[static_cast<size_t>(band) + 1] - 1 - b.lo;
            const int64_t firstMoves = whole.dir > 0 ? low - m0 : m0 - high;
            const int64_t pastMoves = whole.dir > 0 ? high + 1 - m0 : m0 - low + 1;
            const int64_t first = stepAfter(firstMoves);
            const int64_t past = stepAfter(pastMoves);
            if (first >= past)
                continue;
            const int64_t moved = std::max<int64_t>(firstMoves, 0);
            put(band, whole.from + static_cast<int>(first), static_cast<int>(past - first), m0 + whole.dir * moved,
                whole.e + first * inc - moved * d);
        }
    }
}

void RasterCanvas::drawLanes()
{
    const int count = openLanes_;
    openLanes_ = 0;
    lanesAbandoned_ = false;
    const int bands = static_cast<int>(bandTop_.size()) - 1;
    // The estimated work of each band, summed over the lanes.
    bandWork_.assign(static_cast<size_t>(bands), 0.0);
    double work = 0;
    for (int i = 0; i < count; ++i) {
        Lane &lane = lanes_[static_cast<size_t>(i)];
        for (int band = 0; band < bands; ++band) {
            bandWork_[static_cast<size_t>(band)] += lane.bandWork[static_cast<size_t>(band)];
            lane.bandWork[static_cast<size_t>(band)] = 0;
        }
        drawn_.unite(lane.box);
    }
    for (double w : bandWork_)
        work += w;
    drawnWork_ = work + atOnceWork_;
    if (work == 0)
        return;  // BringToFront does the pending clear
    // The next frame's bands are cut by this one's work: its estimate, or on
    // several threads the time each band took (drawBandsOn).
    drawnBandTop_ = bandTop_;
    drawnBandWork_ = bandWork_;
    uint32_t *bits = pixels();
    if (!bits)
        return;
    const int threads = lanePool_ && work >= kParallelWork ? std::min(lanePool_->threads(), bands) : 1;
    if (threads == 1) {
        for (int band = 0; band < bands; ++band)
            drawBand(bits, count, band);
    } else {
        drawBandsOn(bits, count, threads);
    }
    unclear_ = Box{};  // every band blacked out its rows
}

void RasterCanvas::drawBandsOn(uint32_t *bits, int lanes, int threads)
{
    const int bands = static_cast<int>(bandTop_.size()) - 1;
    if (bandTakenSize_ < bands) {
        bandTaken_ = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(bands));
        bandTakenSize_ = bands;
    }
    for (int band = 0; band < bands; ++band)
        bandTaken_[static_cast<size_t>(band)].store(false, std::memory_order_relaxed);
    // Where the next frame's bands are cut: the processor time each band took.
    drawnBandWork_.assign(static_cast<size_t>(bands), 0.0);
    auto firstOf = [&](int task) { return static_cast<int>(int64_t{bands} * task / threads); };
    auto take = [&](int band) {
        std::atomic<bool> &taken = bandTaken_[static_cast<size_t>(band)];
        if (taken.load(std::memory_order_relaxed) || taken.exchange(true, std::memory_order_relaxed))
            return;
        const double start = threadSeconds();
        drawBand(bits, lanes, band);
        drawnBandWork_[static_cast<size_t>(band)] = threadSeconds() - start;
    };
    lanePool_->run(threads, [&](int task) {
        for (int band = firstOf(task); band < firstOf(task + 1); ++band)
            take(band);
        for (int step = 1; step < threads; ++step) {
            const int other = (task + step) % threads;
            for (int band = firstOf(other + 1) - 1; band >= firstOf(other); --band)
                take(band);
        }
    });
}

void RasterCanvas::drawBand(uint32_t *bits, int lanes, int index)
{
    const Brush b(laneWidth_);
    const int top = bandTop_[static_cast<size_t>(index)];
    const int bottom = bandTop_[static_cast<size_t>(index) + 1] - 1;
    clearRows(bits, top, bottom);
    const Surface s = band(bits, rowStride(), width_, top, bottom);
    auto runOf = [](const RunRecord &r) { return Run<int32_t>{r.from, r.count, r.m, r.dir, r.e, r.inc, r.d}; };
    for (int i = 0; i < lanes; ++i) {
        Lane &lane = lanes_[static_cast<size_t>(i)];
        Bin &bin = lane.bins[static_cast<size_t>(index)];
        for (const DotRecord &dot : bin.dots)
            stamp<MergePen>(s, dot.x, dot.y, b.lo, b.hi, dot.value);
        for (const RunRecord &r : bin.rowRuns)
            stepRun<MergePen, true>(s, runOf(r), b.lo, b.hi, r.value);
        const std::vector<RunRecord> &down = bin.columnRuns;
        size_t next = 0;
        if (b.lo == 0 && b.hi == 0)
            for (; next + 1 < down.size(); next += 2)
                stepTwoRunsDownColumns<MergePen>(s, runOf(down[next]), down[next].value, runOf(down[next + 1]),
                                                 down[next + 1].value);
        for (; next < down.size(); ++next)
            stepRun<MergePen, false>(s, runOf(down[next]), b.lo, b.hi, down[next].value);
        for (const FarSegmentRecord &r : bin.farSegments)
            drawPixelSegment<MergePen>(s, PixelSegment{r.x1, r.y1, r.x2, r.y2}, b.lo, b.hi, r.value);
        bin.dots.clear();
        bin.rowRuns.clear();
        bin.columnRuns.clear();
        bin.farSegments.clear();
    }
}

}  // namespace quadralis
