#include "render/pictures/VectorCanvas.h"

#include "render/SegmentClip.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace quadralis {

namespace {

constexpr int kMaxPenWidth = 10;  // as on the raster canvas
constexpr double kMaxCircleRadius = 1048576.0;  // 2^20, as on the raster canvas
// A segment with an end within this reach is cut in double, measured from
// that end, and keeps its ends' fractions of a pixel. One whose ends both lie
// beyond it, which double would cut hundreds of pixels off, is placed as the
// raster canvas places it: between its ends rounded to pixels (an end beyond
// 2^62 moved in, or the segment left out, by SegmentPixelEnds), cut exactly.
constexpr double kFractionReach = 67108864.0;  // 2^26

uint64_t placeKey(float x, float y)
{
    // +0.0f turns -0 into 0, so equal coordinates give equal keys.
    return (static_cast<uint64_t>(std::bit_cast<uint32_t>(x + 0.0f)) << 32) | std::bit_cast<uint32_t>(y + 0.0f);
}

bool finite(float a, float b)
{
    return std::isfinite(a) && std::isfinite(b);
}

}  // namespace

std::vector<VectorShape> PaintingOrder(const std::vector<VectorShape> &shapes)
{
    std::vector<VectorShape> order;
    for (const bool dots : {true, false})
        for (const VectorShape &s : shapes)
            if ((s.kind == VectorShape::Kind::Square) == dots)
                order.push_back(s);
    const auto lines = std::find_if(order.begin(), order.end(),
                                    [](const VectorShape &s) { return s.kind != VectorShape::Kind::Square; });
    auto brightness = [](const VectorShape &s) {
        const int r = (s.colour >> 16) & 0xFF, g = (s.colour >> 8) & 0xFF, b = s.colour & 0xFF;
        return std::pair(std::max({r, g, b}), r + g + b);
    };
    for (auto [from, to] : {std::pair(order.begin(), lines), std::pair(lines, order.end())}) {
        const bool allMerge = std::all_of(from, to, [](const VectorShape &s) { return s.merge; });
        if (allMerge)
            std::stable_sort(from, to, [&](const VectorShape &a, const VectorShape &b) {
                return brightness(a) < brightness(b);
            });
    }
    return order;
}

VectorCanvas::VectorCanvas(int width, int height)
    : width_(width > 0 && height > 0 ? width : 0), height_(width > 0 && height > 0 ? height : 0)
{
}

void VectorCanvas::Clear()
{
    for (int v = 0; v < 2; ++v) {
        views_[v].clear();
        dotsAt_[v].clear();
    }
    afterSharedFirst_ = false;
    lastView_ = -1;
    partsInUse_ = {};
}

Canvas &VectorCanvas::Part(int index, int left, int width)
{
    const size_t i = index == 0 ? 0 : 1;
    left = std::clamp(left, 0, width_);
    width = std::clamp(width, 0, width_ - left);
    std::unique_ptr<VectorCanvas> &part = parts_[i];
    if (partsInUse_[i] && partLeft_[i] == left && part->width_ == width)
        return *part;
    part = std::make_unique<VectorCanvas>(width, height_);
    part->merge_ = merge_;
    part->penWidth_ = penWidth_;
    partLeft_[i] = left;
    partsInUse_[i] = true;
    return *part;
}

std::vector<VectorCanvas::PlacedPart> VectorCanvas::parts() const
{
    std::vector<PlacedPart> placed;
    for (size_t i = 0; i < parts_.size(); ++i)
        if (partsInUse_[i])
            placed.push_back(PlacedPart{static_cast<int>(i), partLeft_[i], parts_[i].get()});
    return placed;
}

void VectorCanvas::SetPenWidth(int width)
{
    penWidth_ = std::clamp(width, 1, kMaxPenWidth);
}

double VectorCanvas::centre(float v) const
{
    return static_cast<double>(v) + (penWidth_ % 2 == 1 ? 0.5 : 0.0);
}

void VectorCanvas::Dot(float x, float y, Rgb colour)
{
    if (width_ == 0 || !finite(x, y))
        return;
    const int view = colour == kPureRed ? 1 : 0;
    dotsAt_[view].insert(placeKey(x, y));
    const double half = penWidth_ / 2.0;
    const double left = centre(x) - half, top = centre(y) - half;
    if (left >= width_ || top >= height_ || left + penWidth_ <= 0 || top + penWidth_ <= 0)
        return;
    views_[view].push_back({VectorShape::Kind::Square, left, top, double(penWidth_), double(penWidth_), colour,
                            penWidth_, merge_});
}

int VectorCanvas::viewOfSegment(float x1, float y1, float x2, float y2)
{
    const int view = segmentView(x1, y1, x2, y2);
    lastEndX_ = x2;
    lastEndY_ = y2;
    lastView_ = view;
    return view;
}

int VectorCanvas::segmentView(float x1, float y1, float x2, float y2)
{
    bool meets[2];
    bool touches[2];
    for (int v = 0; v < 2; ++v) {
        const bool first = dotsAt_[v].count(placeKey(x1, y1)) != 0;
        const bool second = dotsAt_[v].count(placeKey(x2, y2)) != 0;
        meets[v] = first && second;
        touches[v] = first || second;
    }
    const Ends ends{x1, y1, x2, y2};
    if (!meets[0] && !meets[1]) {  // a piece of a curve
        afterSharedFirst_ = false;
        if (touches[0] != touches[1])
            return touches[1] ? 1 : 0;
        const bool continues = lastView_ >= 0 && placeKey(x1, y1) == placeKey(lastEndX_, lastEndY_);
        return continues ? lastView_ : 0;
    }
    if (!(meets[0] && meets[1])) {
        afterSharedFirst_ = false;
        return meets[1] ? 1 : 0;
    }
    if (afterSharedFirst_ && ends == sharedFirst_) {
        afterSharedFirst_ = false;
        return 1;
    }
    sharedFirst_ = ends;
    afterSharedFirst_ = true;
    return 0;
}

void VectorCanvas::Segment(float x1, float y1, float x2, float y2, Rgb colour)
{
    if (width_ == 0 || !finite(x1, y1) || !finite(x2, y2))
        return;
    const int view = viewOfSegment(x1, y1, x2, y2);
    const double margin = penWidth_;
    const double reach1 = std::max(std::fabs(x1), std::fabs(y1)), reach2 = std::max(std::fabs(x2), std::fabs(y2));
    if (std::min(reach1, reach2) > kFractionReach) {
        // Both ends lie far outside the surface: cut to it grown by the pen
        // width, in canvas coordinates (the brush centre moves it by at most
        // half a pixel).
        PixelSegment p;
        double c[4];
        const int64_t pen = penWidth_;
        if (!SegmentPixelEnds(x1, y1, x2, y2, p) ||
            !ClipPixelSegment(p, -pen, -pen, width_ + pen - 1, height_ + pen - 1, c[0], c[1], c[2], c[3]))
            return;
        const double shift = centre(0);
        views_[view].push_back({VectorShape::Kind::Line, c[0] + shift, c[1] + shift, c[2] + shift, c[3] + shift,
                                colour, penWidth_, merge_});
        return;
    }
    double ax = centre(x1), ay = centre(y1), bx = centre(x2), by = centre(y2);
    // Half a pixel on along the major axis past each end.
    const double dx = bx - ax, dy = by - ay;
    const double major = std::max(std::fabs(dx), std::fabs(dy));
    const double ex = major > 0 ? 0.5 * dx / major : 0.5;
    const double ey = major > 0 ? 0.5 * dy / major : 0.0;
    ax -= ex;
    ay -= ey;
    bx += ex;
    by += ey;
    if (!ClipSegment(ax, ay, bx, by, -margin, -margin, width_ + margin, height_ + margin))
        return;
    views_[view].push_back({VectorShape::Kind::Line, ax, ay, bx, by, colour, penWidth_, merge_});
}

void VectorCanvas::Circle(float x, float y, float radius, Rgb colour)
{
    if (width_ == 0 || !finite(x, y) || !(radius >= 0 && radius <= kMaxCircleRadius))
        return;
    const double cx = centre(x), cy = centre(y);
    const double reach = static_cast<double>(radius) + penWidth_;
    if (cx - reach >= width_ || cy - reach >= height_ || cx + reach <= 0 || cy + reach <= 0)
        return;
    const int view = colour == kPureRed ? 1 : 0;
    views_[view].push_back({VectorShape::Kind::Ring, cx, cy, double(radius), 0, colour, penWidth_, merge_});
}

}  // namespace quadralis
