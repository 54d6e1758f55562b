#include "scene/generate/PolytopeFaces.h"

#include "scene/generate/Point4Math.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace quadralis {

namespace {

// A vertex lies on a hyperplane or plane of the hull when its distance from
// it is at most this (coordinates of about 2, rounding of about 1e-15).
constexpr double kOnPlane = 1e-9;

// Whether `normal` (of unit length) and the point `at` bound `candidates`:
// all on one side or on the plane. Turns the normal away from them and puts
// those on the plane into `on`.
bool bounds(const std::vector<Point4> &vertices, const std::vector<int> &candidates, const Point4 &at, Point4 &normal,
            std::vector<int> &on)
{
    double most = -INFINITY, least = INFINITY;
    for (const int i : candidates) {
        const double side = Dot(normal, Difference(Item(vertices, i), at));
        most = std::max(most, side);
        least = std::min(least, side);
    }
    if (most > kOnPlane && least < -kOnPlane)
        return false;
    if (most > kOnPlane)
        normal = Scaled(normal, -1);
    on.clear();
    for (const int i : candidates)
        if (std::abs(Dot(normal, Difference(Item(vertices, i), at))) <= kOnPlane)
            on.push_back(i);
    return true;
}

// `v` with unit length, or nothing when the vectors it was made of were
// (nearly) dependent: shorter than `scale` times 1e-9.
bool normalised(Point4 &v, double scale)
{
    const double length = Length(v);
    if (!(length > scale * 1e-9))
        return false;
    v = Scaled(v, 1 / length);
    return true;
}

}  // namespace

NumberLists NumberedFromOne(const NumberLists &lists)
{
    NumberLists numbered;
    numbered.reserve(static_cast<size_t>(lists.size()), lists.totalSize());
    std::vector<int> list;
    for (int k = 0; k < lists.size(); ++k) {
        list.assign(lists[k].begin(), lists[k].end());
        for (int &number : list)
            ++number;
        numbered.add(list);
    }
    return numbered;
}

Point4 Centroid(const std::vector<Point4> &vertices, std::span<const int> numbers)
{
    Point4 sum{};
    for (const int i : numbers)
        for (size_t k = 0; k < 4; ++k)
            sum[k] += Item(vertices, i)[k];
    return Scaled(sum, 1.0 / static_cast<double>(numbers.size()));
}

void OrderAroundCentroid(std::vector<int> &face, const std::vector<Point4> &vertices)
{
    if (face.size() < 3)
        return;
    const Point4 centre = Centroid(vertices, face);
    Point4 u = Difference(Item(vertices, face[0]), centre);
    normalised(u, 0);
    // The second axis: the part of another vertex orthogonal to the first.
    Point4 w{};
    double best = 0;
    for (const int i : face) {
        const Point4 d = Difference(Item(vertices, i), centre);
        const Point4 across = Difference(d, Scaled(u, Dot(d, u)));
        if (Length(across) > best) {
            best = Length(across);
            w = across;
        }
    }
    normalised(w, 0);
    std::vector<std::pair<double, int>> byAngle;
    for (const int i : face) {
        const Point4 d = Difference(Item(vertices, i), centre);
        byAngle.emplace_back(std::atan2(Dot(d, w), Dot(d, u)), i);
    }
    std::sort(byAngle.begin(), byAngle.end());
    for (size_t k = 0; k < face.size(); ++k)
        face[k] = byAngle[k].second;
}

FacesAndCells ConvexFacesAndCells(const std::vector<Point4> &vertices, const std::vector<std::pair<int, int>> &edges)
{
    const int n = static_cast<int>(vertices.size());
    std::vector<std::vector<int>> neighbours(vertices.size());
    for (const auto &[a, b] : edges) {
        Item(neighbours, a).push_back(b);
        Item(neighbours, b).push_back(a);
    }
    std::vector<int> everyVertex(vertices.size());
    for (int i = 0; i < n; ++i)
        Item(everyVertex, i) = i;

    // Facets: a hyperplane through a vertex and three of its edges that no vertex lies beyond.
    struct Facet {
        std::vector<int> vertices;
        Point4 normal;
    };
    std::vector<Facet> facets;
    std::map<std::vector<int>, int> facetNumber;
    std::vector<int> on;
    for (int v = 0; v < n; ++v) {
        const std::vector<int> &around = Item(neighbours, v);
        const Point4 &p = Item(vertices, v);
        for (size_t i = 0; i < around.size(); ++i)
            for (size_t j = i + 1; j < around.size(); ++j)
                for (size_t k = j + 1; k < around.size(); ++k) {
                    const Point4 a = Difference(Item(vertices, around[i]), p);
                    const Point4 b = Difference(Item(vertices, around[j]), p);
                    const Point4 c = Difference(Item(vertices, around[k]), p);
                    Point4 normal = Orthogonal(a, b, c);
                    if (!normalised(normal, Length(a) * Length(b) * Length(c)) ||
                        !bounds(vertices, everyVertex, p, normal, on))
                        continue;
                    if (facetNumber.emplace(on, static_cast<int>(facets.size())).second)
                        facets.push_back({on, normal});
                }
    }

    // The 2-faces of each facet: a plane in its hyperplane through a vertex
    // and two of its edges there that no vertex of the facet lies beyond.
    FacesAndCells result;
    std::map<std::vector<int>, int> faceNumber;
    std::vector<bool> inFacet(vertices.size(), false);
    std::vector<int> cellFaces;
    std::vector<int> face;
    for (const Facet &facet : facets) {
        for (const int i : facet.vertices)
            inFacet[static_cast<size_t>(i)] = true;
        cellFaces.clear();
        for (const int v : facet.vertices) {
            std::vector<int> around;
            for (const int u : Item(neighbours, v))
                if (inFacet[static_cast<size_t>(u)])
                    around.push_back(u);
            const Point4 &p = Item(vertices, v);
            for (size_t i = 0; i < around.size(); ++i)
                for (size_t j = i + 1; j < around.size(); ++j) {
                    const Point4 a = Difference(Item(vertices, around[i]), p);
                    const Point4 b = Difference(Item(vertices, around[j]), p);
                    Point4 normal = Orthogonal(facet.normal, a, b);
                    if (!normalised(normal, Length(a) * Length(b)) || !bounds(vertices, facet.vertices, p, normal, on))
                        continue;
                    const auto [entry, added] = faceNumber.emplace(on, result.faces.size());
                    if (added) {
                        face = on;
                        OrderAroundCentroid(face, vertices);
                        result.faces.add(face);
                    }
                    if (std::find(cellFaces.begin(), cellFaces.end(), entry->second) == cellFaces.end())
                        cellFaces.push_back(entry->second);
                }
        }
        for (const int i : facet.vertices)
            inFacet[static_cast<size_t>(i)] = false;
        std::sort(cellFaces.begin(), cellFaces.end());
        result.cells.add(cellFaces);
    }
    return result;
}

}  // namespace quadralis
