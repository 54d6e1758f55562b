#include "MathProcs.h"

#include <cmath>

namespace {
bool validAxis(int axis) { return axis >= 0 && axis <= 3; }
bool finite(const Vector4 &v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z) && std::isfinite(v.W);
}
}  // namespace

Matrix4 ZeroMatrix()
{
    return Matrix4{};
}

double RoundTo10Decimals(double value)
{
    return std::nearbyint(value * 1e10) / 1e10;
}

std::optional<Matrix4> MakeRotationMatrix(int axis1, int axis2, double angle)
{
    if (!validAxis(axis1) || !validAxis(axis2))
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

std::optional<Vector4> AddVectors(const Vector4 &a, const Vector4 &b)
{
    const Vector4 sum{a.X + b.X, a.Y + b.Y, a.Z + b.Z, a.W + b.W};
    if (!finite(sum))
        return std::nullopt;
    return sum;
}

std::optional<Matrix4> MakeCollapseMatrix(int axis, double distance, double divisor)
{
    if (!validAxis(axis))
        return std::nullopt;
    const double f = divisor != 0 ? distance / divisor : kCollapseFactorAtZero;
    if (!std::isfinite(f))
        return std::nullopt;
    Matrix4 m = ZeroMatrix();
    for (int i = 0; i < 4; ++i)
        m(i, i) = f;
    m(axis, axis) = 0;
    return m;
}

std::optional<Vector4> TransformVector(const Vector4 &v, const Matrix4 &m)
{
    Vector4 r;
    r.X = m(0, 0) * v.X + m(0, 1) * v.Y + m(0, 2) * v.Z + m(0, 3) * v.W;
    r.Y = m(1, 0) * v.X + m(1, 1) * v.Y + m(1, 2) * v.Z + m(1, 3) * v.W;
    r.Z = m(2, 0) * v.X + m(2, 1) * v.Y + m(2, 2) * v.Z + m(2, 3) * v.W;
    r.W = m(3, 0) * v.X + m(3, 1) * v.Y + m(3, 2) * v.Z + m(3, 3) * v.W;
    if (!finite(r))
        return std::nullopt;
    return r;
}
