#pragma once
// The few operations on Point4 that the constructions of polytopes share.

#include "scene/generate/PointIndex.h"

#include <cmath>

namespace quadralis {

inline double Dot(const Point4 &a, const Point4 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

inline Point4 Scaled(const Point4 &p, double f) { return {p[0] * f, p[1] * f, p[2] * f, p[3] * f}; }

inline Point4 Difference(const Point4 &a, const Point4 &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]}; }

inline double Length(const Point4 &p) { return std::sqrt(Dot(p, p)); }

// A vector orthogonal to a, b and c whose length is the 3-volume of the
// parallelepiped they span (0 when they are dependent): the cofactors of the
// first row of the determinant with rows (e, a, b, c).
inline Point4 Orthogonal(const Point4 &a, const Point4 &b, const Point4 &c)
{
    const auto det3 = [&](int i, int j, int k) {
        return a[i] * (b[j] * c[k] - b[k] * c[j]) - a[j] * (b[i] * c[k] - b[k] * c[i]) +
               a[k] * (b[i] * c[j] - b[j] * c[i]);
    };
    return {det3(1, 2, 3), -det3(0, 2, 3), det3(0, 1, 3), -det3(0, 1, 2)};
}

}  // namespace quadralis
