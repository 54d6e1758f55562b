#include "core/CrossSection.h"

#include "geometry/Item.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>

namespace quadralis {

namespace {

double coordinate(const Vector4 &v, int axis)
{
    switch (axis) {
    case 0: return v.X;
    case 1: return v.Y;
    case 2: return v.Z;
    default: return v.W;
    }
}

void setCoordinate(Vector4 &v, int axis, double value)
{
    switch (axis) {
    case 0: v.X = value; break;
    case 1: v.Y = value; break;
    case 2: v.Z = value; break;
    default: v.W = value; break;
    }
}

uint64_t pairKey(int a, int b)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32 |
           static_cast<uint32_t>(std::max(a, b));
}

constexpr signed char kUnusable = 2;  // a point that is not finite: its faces are passed over

}  // namespace

Vector4 SectionCoordinates(const Vector4 &point, const Vector4 &translation, int axis)
{
    const Vector4 moved{point.X + translation.X, point.Y + translation.Y, point.Z + translation.Z,
                        point.W + translation.W};
    double others[3];
    int k = 0;
    for (int a = 0; a < 4; ++a)
        if (a != axis)
            others[k++] = coordinate(moved, a);
    return Vector4{others[0], others[1], others[2], 0};
}

int SectionCutter::vertexPoint(int vertex)
{
    if (Item(vertexStamp_, vertex) == stamp_)
        return Item(pointOfVertex_, vertex);
    Vector4 p = Item(gv_->RotatedPoints, vertex);
    setCoordinate(p, plane_.axis, plane_.depth - coordinate(translation_, plane_.axis));
    Item(vertexStamp_, vertex) = stamp_;
    Item(pointOfVertex_, vertex) = static_cast<int>(section_.points.size());
    section_.points.push_back(p);
    return Item(pointOfVertex_, vertex);
}

int SectionCutter::edgePoint(int a, int b)
{
    const auto [entry, added] = pointOfEdge_.emplace(pairKey(a, b), static_cast<int>(section_.points.size()));
    if (!added)
        return entry->second;
    // From the lower number, so that every face sharing the edge meets one point.
    const int from = std::min(a, b), to = std::max(a, b);
    const Vector4 &p = Item(gv_->RotatedPoints, from), &q = Item(gv_->RotatedPoints, to);
    const double t = Item(offset_, from) / (Item(offset_, from) - Item(offset_, to));
    Vector4 point{p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y), p.Z + t * (q.Z - p.Z), p.W + t * (q.W - p.W)};
    setCoordinate(point, plane_.axis, plane_.depth - coordinate(translation_, plane_.axis));
    section_.points.push_back(point);
    return entry->second;
}

void SectionCutter::addEdge(int a, int b)
{
    if (a != b && edgeSeen_.emplace(pairKey(a, b), 0).second)
        section_.edges.emplace_back(std::min(a, b), std::max(a, b));
}

void SectionCutter::addFace(const std::vector<int> &polygon)
{
    if (polygon.size() < 3)
        return;
    // Two faces of a polyhedron share two points at most: three fix a face.
    std::array<int, 3> smallest{INT32_MAX, INT32_MAX, INT32_MAX};
    for (const int p : polygon) {
        if (p < smallest[2])
            smallest[2] = p;
        if (smallest[2] < smallest[1])
            std::swap(smallest[1], smallest[2]);
        if (smallest[1] < smallest[0])
            std::swap(smallest[0], smallest[1]);
    }
    const uint64_t key = static_cast<uint64_t>(smallest[0]) << 42 | static_cast<uint64_t>(smallest[1]) << 21 |
                         static_cast<uint64_t>(smallest[2]);
    if (faceSeen_.emplace(key, 0).second)
        section_.faces.add(polygon);
}

// Joins the cell's segments end to end into polygon_; false unless they form
// one cycle through every segment, each point on two of them.
bool SectionCutter::chainCell()
{
    const size_t n = segments_.size();
    polygon_.clear();
    polygon_.push_back(segments_[0].first);
    int at = segments_[0].second;
    std::vector<bool> &used = usedSegment_;
    used.assign(n, false);
    used[0] = true;
    for (size_t step = 1; step < n; ++step) {
        polygon_.push_back(at);
        size_t next = n;
        for (size_t k = 0; k < n; ++k)
            if (!used[k] && (segments_[k].first == at || segments_[k].second == at)) {
                next = k;
                break;
            }
        if (next == n)
            return false;
        used[next] = true;
        at = segments_[next].first == at ? segments_[next].second : segments_[next].first;
    }
    return at == polygon_.front();
}

const CrossSection &SectionCutter::cut(const GlobalVariables &gv, const Vector4 &translation, const SectionPlane &plane)
{
    section_.points.clear();
    section_.edges.clear();
    section_.faces.clear();
    pointOfEdge_.clear();
    edgeSeen_.clear();
    faceSeen_.clear();
    gv_ = &gv;
    translation_ = translation;
    plane_ = plane;
    if (++stamp_ == 0) {  // after 2^32 cuts: every stamp is stale again
        std::fill(vertexStamp_.begin(), vertexStamp_.end(), 0);
        std::fill(faceStamp_.begin(), faceStamp_.end(), 0);
        stamp_ = 1;
    }

    // Each point's side of the hyperplane.
    const int numPoints =
        std::max(0, std::min<int>(gv.NumPoints, static_cast<int>(gv.RotatedPoints.size()) - 1));
    const size_t slots = static_cast<size_t>(numPoints) + 1;
    if (offset_.size() < slots) {
        offset_.resize(slots);
        side_.resize(slots);
        pointOfVertex_.resize(slots);
        vertexStamp_.resize(slots, 0);
    }
    const double shift = coordinate(translation, plane.axis);
    double largest = std::max(1.0, std::abs(plane.depth));
    for (int i = 1; i <= numPoints; ++i) {
        const double moved = coordinate(Item(gv.RotatedPoints, i), plane.axis) + shift;
        Item(offset_, i) = moved - plane.depth;
        if (std::abs(moved) > largest)
            largest = std::abs(moved);
    }
    const double onPlane = 1e-9 * largest;
    for (int i = 1; i <= numPoints; ++i) {
        const double s = Item(offset_, i);
        Item(side_, i) = !std::isfinite(s) ? kUnusable : s > onPlane ? 1 : s < -onPlane ? -1 : 0;
    }

    // Faces: a segment where one crosses, itself where it lies in the hyperplane.
    const int numFaces = gv.Faces.size();
    if (faceCut_.size() < static_cast<size_t>(numFaces)) {
        faceCut_.resize(static_cast<size_t>(numFaces));
        faceStamp_.resize(static_cast<size_t>(numFaces), 0);
    }
    for (int f = 0; f < numFaces; ++f) {
        const std::span<const int> face = gv.Faces[f];
        bool above = false, below = false, on = false, usable = !face.empty();
        for (const int v : face) {
            if (v < 1 || v > numPoints) {
                usable = false;
                break;
            }
            const signed char s = Item(side_, v);
            usable = usable && s != kUnusable;
            above = above || s > 0;
            below = below || s < 0;
            on = on || s == 0;
        }
        if (!usable || (!on && !(above && below)))
            continue;
        Item(faceStamp_, f) = stamp_;
        FaceCut &cut = Item(faceCut_, f);
        cut = FaceCut{};
        const size_t k = face.size();
        around_.clear();
        if (!above && !below) {
            cut.inPlane = true;
            for (const int v : face)
                around_.push_back(vertexPoint(v));
            for (size_t i = 0; i < k; ++i)
                addEdge(around_[i], around_[(i + 1) % k]);
            polygon_.assign(around_.begin(), around_.end());
            addFace(polygon_);
            continue;
        }
        // The points where its boundary meets the hyperplane, in order around it.
        for (size_t i = 0; i < k; ++i) {
            const int a = face[i], b = face[(i + 1) % k];
            int point = -1;
            if (Item(side_, a) == 0)
                point = vertexPoint(a);
            if (point >= 0 && std::find(around_.begin(), around_.end(), point) == around_.end())
                around_.push_back(point);
            if (Item(side_, a) * Item(side_, b) < 0)
                around_.push_back(edgePoint(a, b));
        }
        if (around_.size() == 2) {
            cut.a = around_[0];
            cut.b = around_[1];
            addEdge(cut.a, cut.b);
        } else if (around_.size() > 2) {
            // A face that is no convex polygon: its points paired in order
            // along the line where its plane meets the hyperplane.
            const Vector4 &p0 = section_.points[static_cast<size_t>(around_[0])];
            Vector4 direction{};
            double reach = -1;
            for (const int p : around_) {
                const Vector4 &q = section_.points[static_cast<size_t>(p)];
                const Vector4 d{q.X - p0.X, q.Y - p0.Y, q.Z - p0.Z, q.W - p0.W};
                const double length = d.X * d.X + d.Y * d.Y + d.Z * d.Z + d.W * d.W;
                if (length > reach) {
                    reach = length;
                    direction = d;
                }
            }
            const auto along = [&](int p) {
                const Vector4 &q = section_.points[static_cast<size_t>(p)];
                return (q.X - p0.X) * direction.X + (q.Y - p0.Y) * direction.Y + (q.Z - p0.Z) * direction.Z +
                       (q.W - p0.W) * direction.W;
            };
            std::sort(around_.begin(), around_.end(), [&](int a, int b) { return along(a) < along(b); });
            for (size_t i = 0; i + 1 < around_.size(); i += 2)
                addEdge(around_[i], around_[i + 1]);
        }
    }

    // Cells: the polygon that the segments of their faces close.
    const int numCells = gv.Cells.size();
    for (int c = 0; c < numCells; ++c) {
        const std::span<const int> cell = gv.Cells[c];
        segments_.clear();
        bool usable = true;
        for (const int f : cell) {
            if (f < 1 || f > numFaces) {
                usable = false;
                break;
            }
            if (Item(faceStamp_, f - 1) != stamp_)
                continue;
            const FaceCut &cut = Item(faceCut_, f - 1);
            if (cut.a < 0)
                continue;
            const std::pair<int, int> segment{std::min(cut.a, cut.b), std::max(cut.a, cut.b)};
            if (std::find(segments_.begin(), segments_.end(), segment) == segments_.end())
                segments_.push_back(segment);
        }
        if (usable && segments_.size() >= 3 && chainCell())
            addFace(polygon_);
    }
    return section_;
}

}  // namespace quadralis
