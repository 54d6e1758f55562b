#pragma once
// 4D vector and matrix operations. Plain values, no state, no heap.
// A result that is not a finite double, or an axis outside 0..3, gives nullopt.

#include "GlobalVariables.h"

#include <array>
#include <optional>

// 4x4 doubles applied to a column vector. Element (r, c) is stored at r + 4*c:
// r is the component of the result, c the component of the input.
struct Matrix4 {
    std::array<double, 16> m{};
    double &operator()(int r, int c) { return m[static_cast<size_t>(r + 4 * c)]; }
    double operator()(int r, int c) const { return m[static_cast<size_t>(r + 4 * c)]; }
    friend bool operator==(const Matrix4 &, const Matrix4 &) = default;
};

inline constexpr double kDegreesToRadians = kPi / 180;
inline constexpr double kCollapseFactorAtZero = 999999999;

// All sixteen elements 0.
Matrix4 ZeroMatrix();

// Rotation in the plane of axis1 and axis2 by `angle` degrees:
// M(a1,a1) = cos, M(a1,a2) = sin, M(a2,a1) = -sin, M(a2,a2) = cos, written in
// that order, each rounded to 10 decimals with ties to even.
std::optional<Matrix4> MakeRotationMatrix(int axis1, int axis2, double angle);

// a + b; nullopt when a component is not finite.
std::optional<Vector4> AddVectors(const Vector4 &a, const Vector4 &b);

// Diagonal f = distance / divisor (999999999 for a zero divisor), with the
// element of `axis` set to 0. nullopt for an axis outside 0..3 or an f that
// is not finite.
std::optional<Matrix4> MakeCollapseMatrix(int axis, double distance, double divisor);

// m applied to v; nullopt when a component is not finite.
std::optional<Vector4> TransformVector(const Vector4 &v, const Matrix4 &m);

// Rounds to 10 decimal places, ties to even.
double RoundTo10Decimals(double value);
