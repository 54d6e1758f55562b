#pragma once
// Turning the scene: the rotate buttons, the drag, the command line and the
// tools turn RotatedPoints through here.

#include "core/GlobalVariables.h"
#include "geometry/MathProcs.h"

namespace quadralis {

// RotatedPoints[k] = TransformVector(RotatedPoints[k], m) for k = 1..NumPoints
// (TransformAll of the array), and Orientation = m * Orientation. Draws
// nothing, like ResetRotation.
void TransformAll(GlobalVariables &gv, const Matrix4 &m);

// The second half of TransformAll: Orientation = m * Orientation, for a turn
// whose points were turned in parts (TransformRange).
void TurnOrientation(GlobalVariables &gv, const Matrix4 &m);

// TransformAll by MakeRotationMatrix(axis1, axis2, degrees); nothing happens
// when no matrix can be built (an axis outside 0..3, a non-finite angle).
void RotateAll(GlobalVariables &gv, int axis1, int axis2, double degrees);

}  // namespace quadralis
