#include "scene/generate/Wythoff.h"

#include "geometry/Item.h"
#include "scene/generate/ReflectionGroup.h"

#include <cmath>
#include <initializer_list>

namespace quadralis {

namespace {

constexpr double kRadius = 2;  // like every generated polytope

double dot(const Point4 &a, const Point4 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

Point4 scaled(const Point4 &p, double f) { return {p[0] * f, p[1] * f, p[2] * f, p[3] * f}; }

double squaredDistance(const Point4 &a, const Point4 &b)
{
    const Point4 d{a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
    return dot(d, d);
}

// The point whose products with the normals are `products` (the normals are
// lower triangular, so forward substitution solves it).
Point4 pointWithProducts(const std::array<Point4, 4> &normals, const std::array<double, 4> &products)
{
    Point4 p{};
    for (size_t i = 0; i < 4; ++i) {
        double s = products[i];
        for (size_t k = 0; k < i; ++k)
            s -= normals[i][k] * p[k];
        p[i] = s / normals[i][i];
    }
    return p;
}

Point4 onSphere(const Point4 &p) { return scaled(p, kRadius / std::sqrt(dot(p, p))); }

// The image of p under the reflections of `word`, the last one first (as
// the product s_word[0] ... s_word[n-1] acts).
Point4 reflected(const std::array<Point4, 4> &normals, Point4 p, std::initializer_list<int> word)
{
    for (auto it = std::rbegin(word); it != std::rend(word); ++it)
        p = Reflect(p, Item(normals, *it));
    return p;
}

// The orbit of `vertex` under all four mirrors, joined by the orbit of the
// segments from it to each of `ends`. Its neighbours are the images of the
// ends under the mirrors that hold it (its stabiliser), and the element that
// maps it to another vertex maps them to that vertex's neighbours. With
// `oddMirrors`, only the points reached by an even number of reflections in
// those mirrors are kept: an alternation.
Polychoron orbitPolychoron(const std::array<Point4, 4> &normals, const Point4 &vertex, const std::vector<Point4> &ends,
                           unsigned oddMirrors = 0)
{
    std::vector<int> holding;
    for (int i = 0; i < 4; ++i)
        if (std::abs(dot(vertex, Item(normals, i))) <= PointIndex::kTolerance)
            holding.push_back(i);
    const Orbit orbit = OrbitOf(normals, {vertex}, {0, 1, 2, 3}, oddMirrors);
    const Orbit neighbours = OrbitOf(normals, ends, holding);

    Polychoron polychoron;
    std::vector<int> number(static_cast<size_t>(orbit.points.size()), -1);
    for (int k = 0; k < orbit.points.size(); ++k) {
        if (!Item(orbit.odd, k)) {
            Item(number, k) = static_cast<int>(polychoron.vertices.size());
            polychoron.vertices.push_back(orbit.points[k]);
        }
    }
    for (int k = 0; k < orbit.points.size(); ++k) {
        if (Item(number, k) < 0)
            continue;
        for (const Point4 &end : neighbours.points.points()) {
            const int j = orbit.points.find(Apply(Item(orbit.elements, k), end));
            if (j >= 0 && Item(number, k) < Item(number, j))
                polychoron.edges.emplace_back(Item(number, k), Item(number, j));
        }
    }
    return polychoron;
}

}  // namespace

Polychoron WythoffPolychoron(const CoxeterDiagram &diagram)
{
    const std::array<Point4, 4> normals = MirrorNormals(diagram.branches);
    std::array<double, 4> distances{};
    for (size_t i = 0; i < 4; ++i)
        distances[i] = diagram.ringed[i] ? 1 : 0;
    const Point4 vertex = onSphere(pointWithProducts(normals, distances));
    std::vector<Point4> ends;
    for (size_t i = 0; i < 4; ++i)
        if (diagram.ringed[i])
            ends.push_back(Reflect(vertex, normals[i]));
    return orbitPolychoron(normals, vertex, ends);
}

Polychoron SnubTwentyFourCell()
{
    // The vertex keeps mirrors 2 and 3 and lies at distances a and b from
    // mirrors 0 and 1. The alternation joins it to its images under s0 s1 and
    // s1 s0 (the hexagons x3x become triangles) and under s1 s2 s1 (the squares
    // x4o become single edges). Both squared lengths are quadratic forms in
    // (a, b); equal for the positive root t = a / b of their difference.
    const std::array<Point4, 4> normals = MirrorNormals({3, 4, 3});
    const auto vertexAt = [&](double a, double b) { return pointWithProducts(normals, {a, b, 0, 0}); };
    const auto hexagonDiagonal = [&](double a, double b) {
        const Point4 p = vertexAt(a, b);
        return squaredDistance(p, reflected(normals, p, {0, 1}));
    };
    const auto squareDiagonal = [&](double a, double b) {
        const Point4 p = vertexAt(a, b);
        return squaredDistance(p, reflected(normals, p, {1, 2, 1}));
    };
    const auto coefficients = [](auto form) {
        const double aa = form(1, 0), bb = form(0, 1);
        return std::array<double, 3>{aa, form(1, 1) - aa - bb, bb};
    };
    const std::array<double, 3> h = coefficients(hexagonDiagonal), s = coefficients(squareDiagonal);
    const double qa = h[0] - s[0], qb = h[1] - s[1], qc = h[2] - s[2];
    const double t = (-qb + std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);

    const Point4 vertex = onSphere(vertexAt(t, 1));
    return orbitPolychoron(normals, vertex,
                           {reflected(normals, vertex, {0, 1}), reflected(normals, vertex, {1, 0}),
                            reflected(normals, vertex, {1, 2, 1})},
                           0b0011);
}

Polychoron GrandAntiprism()
{
    const Polychoron cell600 = WythoffPolychoron(*ReadCoxeterDiagram("o5o3o3x").diagram);

    // An edge of the 600-cell lies on a great decagon: the vertices in the
    // plane of the edge and its two ends. The completely orthogonal plane
    // holds another. Project onto the plane with an orthonormal basis u, v.
    const Point4 &a = cell600.vertices[0];
    const Point4 &b = Item(cell600.vertices, cell600.edges.front().second);
    const Point4 u = scaled(a, 1 / std::sqrt(dot(a, a)));
    const Point4 w = {b[0] - dot(b, u) * u[0], b[1] - dot(b, u) * u[1], b[2] - dot(b, u) * u[2], b[3] - dot(b, u) * u[3]};
    const Point4 v = scaled(w, 1 / std::sqrt(dot(w, w)));
    const auto inPlane = [&](const Point4 &p) {
        const double pu = dot(p, u), pv = dot(p, v);
        return std::abs(pu * pu + pv * pv - dot(p, p)) <= PointIndex::kTolerance;
    };
    const auto inOrthogonalPlane = [&](const Point4 &p) {
        return std::abs(dot(p, u)) <= PointIndex::kTolerance && std::abs(dot(p, v)) <= PointIndex::kTolerance;
    };

    Polychoron antiprism;
    std::vector<int> number(cell600.vertices.size(), -1);
    for (size_t k = 0; k < cell600.vertices.size(); ++k) {
        if (!inPlane(cell600.vertices[k]) && !inOrthogonalPlane(cell600.vertices[k])) {
            number[k] = static_cast<int>(antiprism.vertices.size());
            antiprism.vertices.push_back(cell600.vertices[k]);
        }
    }
    for (const auto &[from, to] : cell600.edges)
        if (Item(number, from) >= 0 && Item(number, to) >= 0)
            antiprism.edges.emplace_back(Item(number, from), Item(number, to));
    return antiprism;
}

}  // namespace quadralis
