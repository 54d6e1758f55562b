/*
 * Classifies the geometry of four mirrors from their branch orders, builds their unit normals, and
 * spreads seed points over the images those mirrors give. The classification and the normals both
 * start from the same matrix of normal products, so a caller settles that the orders are spherical
 * before asking for normals. The normals then feed the orbit search, which reflects each stored
 * point in turn and keeps a matrix, a parity and the image numbers beside it.
 */
#include "scene/generate/ReflectionGroup.h"

#include "geometry/Item.h"

#include <cmath>
#include <utility>

namespace quadralis {

namespace {

using Matrix = std::array<std::array<double, 4>, 4>;

constexpr double kDefinite = 1e-9;

// cos(pi / order) for the orders a branch can have, exact where it can be.
double cosPiOver(int order)
{
    switch (order) {
    case 2: return 0;
    case 3: return 0.5;
    case 4: return std::sqrt(0.5);
    default: return (1 + std::sqrt(5.0)) / 4;  // 5
    }
}

Matrix normalProducts(const BranchOrders &orders)
{
    Matrix g{};
    for (size_t i = 0; i < 4; ++i)
        g[i][i] = 1;
    for (size_t i = 0; i < 3; ++i)
        g[i][i + 1] = g[i + 1][i] = -cosPiOver(orders[i]);
    return g;
}

// The determinant of the rows and columns of g named by the bits of `subset`.
double principalMinor(const Matrix &g, unsigned subset)
{
    // Packs the chosen rows and columns into the top-left n x n block: subset 0b0101 gives index
    // {0, 2} and n = 2.
    std::array<size_t, 4> index{};
    size_t n = 0;
    for (size_t i = 0; i < 4; ++i)
        if (subset >> i & 1)
            index[n++] = i;
    Matrix m{};
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c)
            m[r][c] = g[index[r]][index[c]];
    // Gaussian elimination: the determinant is the product of the pivots, negated once for each
    // row swap.
    double det = 1;
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::abs(m[r][c]) > std::abs(m[pivot][c]))
                pivot = r;
        // The largest candidate is zero, so the minor is singular; returning here also avoids
        // dividing by zero below.
        if (m[pivot][c] == 0)
            return 0;
        if (pivot != c) {
            std::swap(m[pivot], m[c]);
            det = -det;
        }
        det *= m[c][c];
        for (size_t r = c + 1; r < n; ++r) {
            const double f = m[r][c] / m[c][c];
            for (size_t k = c; k < n; ++k)
                m[r][k] -= f * m[c][k];
        }
    }
    return det;
}

void reflectElement(GroupElement &m, const Point4 &n)
{
    // m := (I - 2 n n^T) m
    std::array<double, 4> t{};
    // t is the row n^T m, finished before the loop below starts overwriting m.
    for (size_t c = 0; c < 4; ++c)
        t[c] = n[0] * m[c] + n[1] * m[4 + c] + n[2] * m[8 + c] + n[3] * m[12 + c];
    for (size_t r = 0; r < 4; ++r)
        for (size_t c = 0; c < 4; ++c)
            m[4 * r + c] -= 2 * n[r] * t[c];
}

double dot(const Point4 &a, const Point4 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

}  // namespace

MirrorSpace SpaceOfMirrors(const BranchOrders &orders)
{
    // Sylvester: positive definite when every leading minor is positive;
    // semi-definite when no principal minor is negative.
    const Matrix g = normalProducts(orders);
    bool definite = true;
    for (unsigned leading : {0x1u, 0x3u, 0x7u, 0xFu})
        definite = definite && principalMinor(g, leading) > kDefinite;
    if (definite)
        return MirrorSpace::Spherical;
    // Leading minors alone cannot show semi-definiteness, so all 15 non-empty subsets are tried.
    // Orders 4, 3, 4 give a full determinant of 0 and end as Euclidean; 5, 3, 5 give about -0.13,
    // hence Hyperbolic.
    for (unsigned subset = 1; subset < 16; ++subset)
        if (principalMinor(g, subset) < -kDefinite)
            return MirrorSpace::Hyperbolic;
    return MirrorSpace::Euclidean;
}

std::array<Point4, 4> MirrorNormals(const BranchOrders &orders)
{
    const Matrix g = normalProducts(orders);
    std::array<Point4, 4> n{};
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = 0; j < i; ++j) {
            double s = g[i][j];
            for (size_t k = 0; k < j; ++k)
                s -= n[i][k] * n[j][k];
            // Row j is complete by now and its diagonal non-zero, which holds only for a positive
            // definite g. For orders 3, 3, 3, n1 is (-0.5, 0.866, 0, 0) and n2 starts 0, -0.5 /
            // 0.866 = -0.577.
            n[i][j] = s / n[j][j];
        }
        double s = 1;
        for (size_t k = 0; k < i; ++k)
            s -= n[i][k] * n[i][k];
        n[i][i] = std::sqrt(s);
    }
    return n;
}

Point4 Reflect(const Point4 &p, const Point4 &n)
{
    const double f = 2 * dot(p, n);
    return {p[0] - f * n[0], p[1] - f * n[1], p[2] - f * n[2], p[3] - f * n[3]};
}

Point4 Apply(const GroupElement &m, const Point4 &p)
{
    Point4 q{};
    for (size_t r = 0; r < 4; ++r)
        q[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3] * p[3];
    return q;
}

Orbit OrbitOf(const std::array<Point4, 4> &normals, const std::vector<Point4> &seeds, const std::vector<int> &mirrors,
              unsigned oddMirrors)
{
    constexpr GroupElement identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Orbit orbit;
    constexpr std::array<int, 4> none{-1, -1, -1, -1};
    for (const Point4 &seed : seeds) {
        if (orbit.points.find(seed) < 0) {
            orbit.points.add(seed);
            orbit.elements.push_back(identity);
            orbit.odd.push_back(false);
            orbit.reflected.push_back(none);
        }
    }
    // The stored points serve as the queue: size() is read again each round, so points added below
    // get their turn, and the loop ends only if the orbit is finite.
    for (int k = 0; k < orbit.points.size(); ++k) {
        for (const int mirror : mirrors) {
            const Point4 &n = Item(normals, mirror);
            // Fetched afresh for each mirror and not read after add, which may move the stored
            // points.
            const Point4 &p = orbit.points[k];
            int image = k;  // on the mirror: its own image
            if (std::abs(dot(p, n)) > PointIndex::kTolerance) {
                const Point4 reflection = Reflect(p, n);
                image = orbit.points.find(reflection);
                if (image < 0) {
                    image = orbit.points.add(reflection);
                    // A copy, since point k keeps its own matrix; the new reflection is multiplied
                    // on the left, so it acts last.
                    GroupElement element = Item(orbit.elements, k);
                    reflectElement(element, n);
                    orbit.elements.push_back(element);
                    orbit.odd.push_back(Item(orbit.odd, k) != ((oddMirrors >> mirror & 1) != 0));
                    orbit.reflected.push_back(none);
                }
            }
            Item(orbit.reflected, k)[static_cast<size_t>(mirror)] = image;
        }
    }
    return orbit;
}

}  // namespace quadralis
