#pragma once
// 4D vector and matrix operations. Plain values, no state, no heap.
// A result that is not a finite double, or an axis outside 0..3, gives nullopt.

#include "geometry/Item.h"
#include "geometry/Rounding.h"
#include "geometry/Vector4.h"

#include <array>
#include <cmath>
#include <optional>

namespace quadralis {

// 4x4 doubles applied to a column vector. Element (r, c) is stored at r + 4*c:
// r is the component of the result, c the component of the input.
struct Matrix4 {
    std::array<double, 16> m{};
    double &operator()(int r, int c) { return Item(m, r + 4 * c); }
    double operator()(int r, int c) const { return Item(m, r + 4 * c); }
    friend bool operator==(const Matrix4 &, const Matrix4 &) = default;
};

inline constexpr double kPi = 3.14159265358979;  // the program's pi, everywhere
inline constexpr double kDegreesToRadians = kPi / 180;
inline constexpr double kCollapseFactorAtZero = 999999999;

// All sixteen elements 0.
inline Matrix4 ZeroMatrix();

// Rotation in the plane of axis1 and axis2 by `angle` degrees:
// M(a1,a1) = cos, M(a1,a2) = sin, M(a2,a1) = -sin, M(a2,a2) = cos, written in
// that order, each rounded to 10 decimals with ties to even.
inline std::optional<Matrix4> MakeRotationMatrix(int axis1, int axis2, double angle);

// a + b; nullopt when a component is not finite.
inline std::optional<Vector4> AddVectors(const Vector4 &a, const Vector4 &b);

// Diagonal f = distance / divisor (999999999 for a zero divisor), with the
// element of `axis` set to 0. nullopt for an axis outside 0..3 or an f that
// is not finite.
inline std::optional<Matrix4> MakeCollapseMatrix(int axis, double distance, double divisor);

// m applied to v; nullopt when a component is not finite.
inline std::optional<Vector4> TransformVector(const Vector4 &v, const Matrix4 &m);

// TransformVector(v, MakeCollapseMatrix(axis, distance, divisor)), bit for bit
// (the same products and sums, the zero elements included), without building
// the matrix; nullopt exactly when that fails.
inline std::optional<Vector4> CollapseVector(const Vector4 &v, int axis, double distance, double divisor);

// Rounds to 10 decimal places, ties to even.
inline double RoundTo10Decimals(double value);

// Definitions, inline: the renderer calls these for every point of every frame.

namespace math_detail {
inline bool validAxis(int axis) { return axis >= 0 && axis <= 3; }
inline bool finite(const Vector4 &v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z) && std::isfinite(v.W);
}
}  // namespace math_detail

inline Matrix4 ZeroMatrix()
{
    return Matrix4{};
}

inline double RoundTo10Decimals(double value)
{
    return RoundHalfEven(value * 1e10) / 1e10;
}

inline std::optional<Matrix4> MakeRotationMatrix(int axis1, int axis2, double angle)
{
    if (!math_detail::validAxis(axis1) || !math_detail::validAxis(axis2))
        return std::nullopt;
    const double t = angle * kDegreesToRadians;
    const double c = RoundTo10Decimals(std::cos(t));
    const double s = RoundTo10Decimals(std::sin(t));
    if (!std::isfinite(c) || !std::isfinite(s))
        return std::nullopt;
    Matrix4 m = ZeroMatrix();
    for (int i = 0; i < 4; ++i)
        m(i, i) = 1;
    m(axis1, axis1) = c;
    m(axis1, axis2) = s;
    m(axis2, axis1) = -s;
    m(axis2, axis2) = c;
    return m;
}

inline std::optional<Vector4> AddVectors(const Vector4 &a, const Vector4 &b)
{
    const Vector4 sum{a.X + b.X, a.Y + b.Y, a.Z + b.Z, a.W + b.W};
    if (!math_detail::finite(sum))
        return std::nullopt;
    return sum;
}

namespace math_detail {
// The collapse matrix's diagonal value: distance / divisor, 999999999 for a
// zero divisor; nullopt when not finite.
inline std::optional<double> collapseFactor(double distance, double divisor)
{
    const double f = divisor != 0 ? distance / divisor : kCollapseFactorAtZero;
    if (!std::isfinite(f))
        return std::nullopt;
    return f;
}
}  // namespace math_detail

inline std::optional<Matrix4> MakeCollapseMatrix(int axis, double distance, double divisor)
{
    if (!math_detail::validAxis(axis))
        return std::nullopt;
    const std::optional<double> factor = math_detail::collapseFactor(distance, divisor);
    if (!factor)
        return std::nullopt;
    const double f = *factor;
    Matrix4 m = ZeroMatrix();
    for (int i = 0; i < 4; ++i)
        m(i, i) = f;
    m(axis, axis) = 0;
    return m;
}

inline std::optional<Vector4> TransformVector(const Vector4 &v, const Matrix4 &m)
{
    Vector4 r;
    r.X = m(0, 0) * v.X + m(0, 1) * v.Y + m(0, 2) * v.Z + m(0, 3) * v.W;
    r.Y = m(1, 0) * v.X + m(1, 1) * v.Y + m(1, 2) * v.Z + m(1, 3) * v.W;
    r.Z = m(2, 0) * v.X + m(2, 1) * v.Y + m(2, 2) * v.Z + m(2, 3) * v.W;
    r.W = m(3, 0) * v.X + m(3, 1) * v.Y + m(3, 2) * v.Z + m(3, 3) * v.W;
    if (!math_detail::finite(r))
        return std::nullopt;
    return r;
}

inline std::optional<Vector4> CollapseVector(const Vector4 &v, int axis, double distance, double divisor)
{
    if (!math_detail::validAxis(axis))
        return std::nullopt;
    const std::optional<double> factor = math_detail::collapseFactor(distance, divisor);
    if (!factor)
        return std::nullopt;
    double d[4] = {*factor, *factor, *factor, *factor};
    d[axis] = 0;
    constexpr double o = 0;  // the elements off the diagonal
    Vector4 r;
    r.X = d[0] * v.X + o * v.Y + o * v.Z + o * v.W;
    r.Y = o * v.X + d[1] * v.Y + o * v.Z + o * v.W;
    r.Z = o * v.X + o * v.Y + d[2] * v.Z + o * v.W;
    r.W = o * v.X + o * v.Y + o * v.Z + d[3] * v.W;
    if (!math_detail::finite(r))
        return std::nullopt;
    return r;
}

}  // namespace quadralis
