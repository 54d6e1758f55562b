#pragma once
// The one record of every scene array: four doubles X, Y, Z, W.

#include <vector>

namespace quadralis {

struct Vector4 {
    double X = 0;
    double Y = 0;
    double Z = 0;
    double W = 0;
    friend bool operator==(const Vector4 &, const Vector4 &) = default;
};

// Scene arrays: entries are numbered from 1; slot 0 stays zero.
using Vector4Array = std::vector<Vector4>;

}  // namespace quadralis
