#pragma once
// The one loop that multiplies the points of a scene array by a matrix.

#include "geometry/MathProcs.h"
#include "geometry/Vector4.h"

namespace quadralis {

// points[k] = TransformVector(points[k], m) for k = 1..count (only the slots
// the array holds; slot 0 is left alone). A point whose product is not
// finite keeps its value.
void TransformAll(Vector4Array &points, int count, const Matrix4 &m);

}  // namespace quadralis
