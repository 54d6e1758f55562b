#pragma once
// Composing turns: the identity and the product of two matrices, for the
// orientation that the turns applied to a scene add up to. (The renderer
// never multiplies matrices; it turns points, see PointTransforms.h.)

#include "geometry/MathProcs.h"

namespace quadralis {

// 1 on the diagonal, 0 elsewhere.
inline Matrix4 IdentityMatrix()
{
    Matrix4 m = ZeroMatrix();
    for (int i = 0; i < 4; ++i)
        m(i, i) = 1;
    return m;
}

// a * b: the matrix that TransformVector applies as b first, then a.
// Element (r, c) is the sum over k = 0..3 of a(r, k) * b(k, c), added in that
// order. Nothing fails: a product beyond the range of a double is kept as it
// comes (infinite or NaN).
inline Matrix4 MultiplyMatrices(const Matrix4 &a, const Matrix4 &b)
{
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = a(r, 0) * b(0, c) + a(r, 1) * b(1, c) + a(r, 2) * b(2, c) + a(r, 3) * b(3, c);
    return m;
}

}  // namespace quadralis
