#include "core/GlobalVariables.h"

#include "core/ViewState.h"
#include "geometry/Item.h"
#include "geometry/Rounding.h"

#include <cmath>
#include <limits>
#include <utility>

namespace quadralis {

Vector4 MakeVector4(double x, double y, double z, double w)
{
    return Vector4{x, y, z, w};
}

void SizeArray(Vector4Array &array, int count)
{
    array.assign(static_cast<size_t>(count < 0 ? 0 : count) + 1, Vector4{});
}

bool SetCoordinate(GlobalVariables &gv, int axis, double value, int pointNumber)
{
    Vector4 &p = Item(gv.Points, pointNumber);
    switch (axis) {
    case 1: p.X = value; return true;
    case 2: p.Y = value; return true;
    case 3: p.Z = value; return true;
    case 4: p.W = value; return true;
    default: return false;
    }
}

void SwapSceneArrays(GlobalVariables &a, GlobalVariables &b) noexcept
{
    a.Points.swap(b.Points);
    a.Lines.swap(b.Lines);
    std::swap(a.NumPoints, b.NumPoints);
    std::swap(a.NumLines, b.NumLines);
    std::swap(a.Faces, b.Faces);
    std::swap(a.Cells, b.Cells);
}

void ResetRotation(GlobalVariables &gv)
{
    SizeArray(gv.RotatedPoints, gv.NumPoints);
    for (int i = 1; i <= gv.NumPoints; ++i) {
        const Vector4 &p = Item(gv.Points, i);
        Item(gv.RotatedPoints, i) = MakeVector4(p.X, p.Y, p.Z, p.W);
    }
    gv.Orientation = IdentityMatrix();
    SizeArray(gv.ScreenPoints, gv.NumPoints);
    SizeArray(gv.StereoScreenPoints, gv.NumPoints);
}

void SetViewStartValues(GlobalVariables &gv)
{
    const ViewState start = StartView();
    gv.ZoomZ = start.ZoomZ;
    gv.ZoomW = start.ZoomW;
    gv.MotionSpeed = 2;
    gv.StereoDepth = start.StereoDepth;
    gv.FieldOfView = start.FieldOfView;
}

std::optional<int> LinePointIndex(double pointNumber)
{
    if (!std::isfinite(pointNumber))
        return std::nullopt;
    const double rounded = RoundHalfEven(pointNumber);
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(rounded);
}

}  // namespace quadralis
