#include "core/SceneMotion.h"

#include "geometry/Orientation.h"
#include "geometry/PointTransforms.h"

namespace quadralis {

void TransformAll(GlobalVariables &gv, const Matrix4 &m)
{
    TransformAll(gv.RotatedPoints, gv.NumPoints, m);
    TurnOrientation(gv, m);
}

void TurnOrientation(GlobalVariables &gv, const Matrix4 &m)
{
    gv.Orientation = MultiplyMatrices(m, gv.Orientation);
}

void RotateAll(GlobalVariables &gv, int axis1, int axis2, double degrees)
{
    if (const std::optional<Matrix4> m = MakeRotationMatrix(axis1, axis2, degrees))
        TransformAll(gv, *m);
}

}  // namespace quadralis
