#pragma once
// The view's projection: a point of the scene to a position in projection
// units. The one home of that arithmetic; the renderer draws its result and
// the OBJ export writes its first stage.
//
// To add a mode: give ProjectionMode a value and ProjectPoint a case for it.
// A case takes the point through two stages and reports how far it got:
//   - 4D to 3D: the point moved by `translation` becomes `shadow`, a 3D point
//     with W = 0 (what the OBJ export writes): ProjectionReach::Shadow;
//   - 3D to 2D: the shadow becomes `first`, X and Y in projection units
//     (what the renderer maps to pixels, see PixelMapping.h), and, when a
//     second-view turn is given, the turned shadow becomes `second`:
//     ProjectionReach::Picture.
// A stage that fails stops there; the fields of the stages not reached hold
// nothing of use. Every mode keeps the failures of the math it uses (a
// result that is not finite fails).

#include "geometry/MathProcs.h"
#include "geometry/Vector4.h"

#include <optional>

namespace quadralis {

// How the scene is projected.
enum class ProjectionMode {
    Perspective,  // two perspective cameras, along W at zoomW and along Z at zoomZ
};

// How the second picture of a stereo pair is made and shown.
enum class StereoMode {
    RedBlue,  // turned by the stereo depth about the vertical axis, red over the blue first view
};

// The numbers a projection needs.
struct Projection {
    ProjectionMode mode = ProjectionMode::Perspective;
    Vector4 translation;  // added to every point before the stages
    double zoomZ = 0;     // camera distance of the 3D-to-2D stage
    double zoomW = 0;     // camera distance of the 4D-to-3D stage
};

// One point's way through the stages.
struct ProjectedPoint {
    Vector4 shadow;  // after the 4D-to-3D stage (W = 0)
    Vector4 first;   // the first view: X and Y in projection units
    Vector4 second;  // the second view; without a second-view turn, the shadow itself
};

// How far a point got.
enum class ProjectionReach { Nothing, Shadow, Picture };

// Projects `point` (as turned, before the translation); `secondTurn` (null:
// no second view) turns the shadow for the second view. Fills `out` up to the
// reach it returns.
inline ProjectionReach ProjectPoint(const Vector4 &point, const Projection &projection, const Matrix4 *secondTurn,
                                    ProjectedPoint &out);

namespace projection_detail {

// The perspective stages: X, Y and Z times zoomW / (zoomW + W) (W = 0), then
// X and Y times zoomZ / (zoomZ + Z), where Z is the moved point's, taken
// before the first stage. Each collapse is TransformVector with
// MakeCollapseMatrix, bit for bit, without the matrix.
inline ProjectionReach perspective(const Vector4 &point, const Projection &projection, const Matrix4 *secondTurn,
                                   ProjectedPoint &out)
{
    const std::optional<Vector4> moved = AddVectors(point, projection.translation);
    if (!moved)
        return ProjectionReach::Nothing;
    const std::optional<Vector4> shadow = CollapseVector(*moved, 3, projection.zoomW, moved->W + projection.zoomW);
    if (!shadow)
        return ProjectionReach::Nothing;
    out.shadow = *shadow;
    const double depth = projection.zoomZ + moved->Z;
    const std::optional<Vector4> first = CollapseVector(*shadow, 2, projection.zoomZ, depth);
    if (!first)
        return ProjectionReach::Shadow;
    out.first = *first;
    if (!secondTurn) {
        out.second = *shadow;
        return ProjectionReach::Picture;
    }
    const std::optional<Vector4> turned = TransformVector(*shadow, *secondTurn);
    if (!turned)
        return ProjectionReach::Shadow;
    const std::optional<Vector4> second = CollapseVector(*turned, 2, projection.zoomZ, depth);
    if (!second)
        return ProjectionReach::Shadow;
    out.second = *second;
    return ProjectionReach::Picture;
}

}  // namespace projection_detail

inline ProjectionReach ProjectPoint(const Vector4 &point, const Projection &projection, const Matrix4 *secondTurn,
                                    ProjectedPoint &out)
{
    switch (projection.mode) {
    case ProjectionMode::Perspective:
        return projection_detail::perspective(point, projection, secondTurn, out);
    }
    return ProjectionReach::Nothing;
}

}  // namespace quadralis
