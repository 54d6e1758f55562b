#pragma once
// What a sequence of turns does to the loaded points, for checking the
// rotated points after holds, drags and keys.

#include "core/GlobalVariables.h"
#include "geometry/MathProcs.h"
#include "geometry/Orientation.h"
#include "geometry/PointTransforms.h"

#include <QMetaType>

#include <vector>

namespace quadralis {

// MakeRotationMatrix(first, second, degrees).
struct Turn {
    int first;
    int second;
    double degrees;
};
using Turns = std::vector<Turn>;

// The loaded points turned plane after plane, each turn applied to every point.
inline Vector4Array turned(const GlobalVariables &gv, const Turns &turns)
{
    Vector4Array points = gv.Points;
    for (const Turn &t : turns)
        TransformAll(points, gv.NumPoints, *MakeRotationMatrix(t.first, t.second, t.degrees));
    return points;
}

// The product of the turns' step matrices, the last turn leftmost.
inline Matrix4 productOf(const Turns &turns)
{
    Matrix4 product = IdentityMatrix();
    for (const Turn &t : turns)
        product = MultiplyMatrices(*MakeRotationMatrix(t.first, t.second, t.degrees), product);
    return product;
}

}  // namespace quadralis

Q_DECLARE_METATYPE(quadralis::Turn)
Q_DECLARE_METATYPE(quadralis::Turns)
