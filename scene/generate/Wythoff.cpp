#include "scene/generate/Wythoff.h"

#include "geometry/Item.h"
#include "scene/generate/Point4Math.h"
#include "scene/generate/PolytopeFaces.h"
#include "scene/generate/ReflectionGroup.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace quadralis {

namespace {

constexpr double kRadius = 2;  // like every generated polytope

double squaredDistance(const Point4 &a, const Point4 &b)
{
    const Point4 d = Difference(a, b);
    return Dot(d, d);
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

Point4 onSphere(const Point4 &p) { return Scaled(p, kRadius / std::sqrt(Dot(p, p))); }

// The image of p under the reflections of `word`, the last one first (as
// the product s_word[0] ... s_word[n-1] acts).
Point4 reflected(const std::array<Point4, 4> &normals, Point4 p, std::initializer_list<int> word)
{
    for (auto it = std::rbegin(word); it != std::rend(word); ++it)
        p = Reflect(p, Item(normals, *it));
    return p;
}

// The orbit of a vertex under all four mirrors, joined by the orbit of the
// segments from it to each of `ends`. Its neighbours are the images of the
// ends under the mirrors that hold it (its stabiliser), and the element that
// maps it to another vertex maps them to that vertex's neighbours. With
// `oddMirrors`, only the points reached by an even number of reflections in
// those mirrors are kept: an alternation.
// `orbit` is OrbitOf(normals, {vertex}, all four mirrors, oddMirrors).
Polychoron orbitPolychoron(const std::array<Point4, 4> &normals, const Orbit &orbit, const std::vector<Point4> &ends)
{
    const Point4 &vertex = orbit.points[0];
    std::vector<int> holding;
    for (int i = 0; i < 4; ++i)
        if (std::abs(Dot(vertex, Item(normals, i))) <= PointIndex::kTolerance)
            holding.push_back(i);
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

// The mirrors of the nodes whose bits `nodes` sets.
std::vector<int> mirrorsOf(unsigned nodes)
{
    std::vector<int> mirrors;
    for (int i = 0; i < 4; ++i)
        if (nodes >> i & 1)
            mirrors.push_back(i);
    return mirrors;
}

// Whether each part of `nodes` (runs of them joined by branches other than
// 2) holds a ringed node: only then do their mirrors move the generating
// vertex within every part, so that its orbit spans a face of as many
// dimensions as there are nodes.
bool makesFace(const CoxeterDiagram &diagram, unsigned nodes)
{
    bool partRinged = false;
    for (size_t i = 0; i < 4; ++i) {
        if (!(nodes >> i & 1))
            continue;
        const bool joinedToLast = i > 0 && (nodes >> (i - 1) & 1) && diagram.branches[i - 1] != 2;
        if (!joinedToLast && i > 0 && (nodes & ((1u << i) - 1)) && !partRinged)
            return false;  // the part before ended without a ringed node
        partRinged = (joinedToLast && partRinged) || diagram.ringed[i];
    }
    return partRinged;
}

std::vector<unsigned> nodeSetsOfSize(int size)
{
    std::vector<unsigned> sets;
    for (unsigned nodes = 1; nodes < 16; ++nodes)
        if (std::popcount(nodes) == size)
            sets.push_back(nodes);
    return sets;
}

// A face by three of its vertices (any three of a convex polygon fix it), a
// cell by two of its faces (two cells share one face at most): the smallest
// `count` numbers, 21 bits each.
uint64_t keyOf(std::span<const int> numbers, size_t count)
{
    std::array<int, 3> smallest;
    smallest.fill(std::numeric_limits<int>::max());
    for (const int n : numbers) {
        // Insert n into the sorted first `count`, if it belongs there.
        for (size_t i = 0; i < count; ++i) {
            if (n < smallest[i]) {
                for (size_t j = count - 1; j > i; --j)
                    smallest[j] = smallest[j - 1];
                smallest[i] = n;
                break;
            }
        }
    }
    uint64_t key = 0;
    for (size_t i = 0; i < count; ++i)
        key = key << 21 | static_cast<uint64_t>(smallest[i]);
    return key;
}

// The faces and cells of the Wythoff polytope whose vertices are `orbit`'s
// points (the generating vertex first, numbered as in the orbit). Each kind
// starts from the face or cell at the generating vertex and takes the images
// of every one found in each mirror, through the orbit's permutations of the
// vertices, until no image is new.
void addFacesAndCells(Polychoron &polychoron, const Orbit &orbit, const CoxeterDiagram &diagram)
{
    std::vector<int> moved;  // the last image, its buffer reused
    const auto image = [&](std::span<const int> vertices, int mirror) -> const std::vector<int> & {
        moved.clear();
        for (const int v : vertices)
            moved.push_back(Item(orbit.reflected, v)[static_cast<size_t>(mirror)]);
        return moved;
    };
    // The vertices reached from the generating one by the mirrors of `nodes`.
    const auto atVertex = [&](unsigned nodes) {
        std::vector<int> numbers{0};
        for (size_t i = 0; i < numbers.size(); ++i)
            for (const int mirror : mirrorsOf(nodes)) {
                const int v = Item(orbit.reflected, numbers[i])[static_cast<size_t>(mirror)];
                if (std::find(numbers.begin(), numbers.end(), v) == numbers.end())
                    numbers.push_back(v);
            }
        return numbers;
    };

    std::unordered_map<uint64_t, int> faceNumber;
    for (const unsigned nodes : nodeSetsOfSize(2)) {
        if (!makesFace(diagram, nodes))
            continue;
        std::vector<int> face = atVertex(nodes);
        OrderAroundCentroid(face, polychoron.vertices);
        faceNumber.emplace(keyOf(face, 3), polychoron.faces.size());
        polychoron.faces.add(face);
        for (int f = polychoron.faces.size() - 1; f < polychoron.faces.size(); ++f)
            for (int mirror = 0; mirror < 4; ++mirror) {
                image(polychoron.faces[f], mirror);
                if (faceNumber.emplace(keyOf(moved, 3), polychoron.faces.size()).second)
                    polychoron.faces.add(moved);
            }
    }

    std::unordered_set<uint64_t> cellSeen;
    std::vector<bool> inCell(polychoron.vertices.size(), false);
    std::vector<int> cell;
    for (const unsigned nodes : nodeSetsOfSize(3)) {
        if (!makesFace(diagram, nodes))
            continue;
        // The cell's faces are the faces whose vertices are all the cell's.
        const std::vector<int> vertices = atVertex(nodes);
        for (const int v : vertices)
            inCell[static_cast<size_t>(v)] = true;
        cell.clear();
        for (int f = 0; f < polychoron.faces.size(); ++f) {
            const std::span<const int> face = polychoron.faces[f];
            if (std::all_of(face.begin(), face.end(), [&](int v) { return inCell[static_cast<size_t>(v)]; }))
                cell.push_back(f);
        }
        for (const int v : vertices)
            inCell[static_cast<size_t>(v)] = false;
        cellSeen.insert(keyOf(cell, 2));
        polychoron.cells.add(cell);
        for (int c = polychoron.cells.size() - 1; c < polychoron.cells.size(); ++c)
            for (int mirror = 0; mirror < 4; ++mirror) {
                cell.clear();
                for (const int f : polychoron.cells[c])
                    cell.push_back(faceNumber.at(keyOf(image(polychoron.faces[f], mirror), 3)));
                std::sort(cell.begin(), cell.end());
                if (cellSeen.insert(keyOf(cell, 2)).second)
                    polychoron.cells.add(cell);
            }
    }
}

// For the two that are no Wythoff construction: the faces and cells of
// their convex hull.
void addHullFacesAndCells(Polychoron &polychoron)
{
    FacesAndCells found = ConvexFacesAndCells(polychoron.vertices, polychoron.edges);
    polychoron.faces = std::move(found.faces);
    polychoron.cells = std::move(found.cells);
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
    const Orbit orbit = OrbitOf(normals, {vertex}, {0, 1, 2, 3});
    Polychoron polychoron = orbitPolychoron(normals, orbit, ends);
    addFacesAndCells(polychoron, orbit, diagram);
    return polychoron;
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
    Polychoron snub = orbitPolychoron(normals, OrbitOf(normals, {vertex}, {0, 1, 2, 3}, 0b0011),
                                      {reflected(normals, vertex, {0, 1}), reflected(normals, vertex, {1, 0}),
                                       reflected(normals, vertex, {1, 2, 1})});
    addHullFacesAndCells(snub);
    return snub;
}

Polychoron GrandAntiprism()
{
    const Polychoron cell600 = WythoffPolychoron(*ReadCoxeterDiagram("o5o3o3x").diagram);

    // An edge of the 600-cell lies on a great decagon: the vertices in the
    // plane of the edge and its two ends. The completely orthogonal plane
    // holds another. Project onto the plane with an orthonormal basis u, v.
    const Point4 &a = cell600.vertices[0];
    const Point4 &b = Item(cell600.vertices, cell600.edges.front().second);
    const Point4 u = Scaled(a, 1 / std::sqrt(Dot(a, a)));
    const Point4 w = {b[0] - Dot(b, u) * u[0], b[1] - Dot(b, u) * u[1], b[2] - Dot(b, u) * u[2], b[3] - Dot(b, u) * u[3]};
    const Point4 v = Scaled(w, 1 / std::sqrt(Dot(w, w)));
    const auto inPlane = [&](const Point4 &p) {
        const double pu = Dot(p, u), pv = Dot(p, v);
        return std::abs(pu * pu + pv * pv - Dot(p, p)) <= PointIndex::kTolerance;
    };
    const auto inOrthogonalPlane = [&](const Point4 &p) {
        return std::abs(Dot(p, u)) <= PointIndex::kTolerance && std::abs(Dot(p, v)) <= PointIndex::kTolerance;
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
    addHullFacesAndCells(antiprism);
    return antiprism;
}

}  // namespace quadralis
