#pragma once
// The one loop that multiplies the points of a scene array by a matrix.

#include "geometry/MathProcs.h"
#include "geometry/Vector4.h"

namespace quadralis {

// points[k] = TransformVector(points[k], m) for k = first..last (only the
// slots the array holds; slot 0 is left alone). A point whose product is not
// finite keeps its value. Each point is turned on its own, so parts of the
// array may be turned at once on several threads.
void TransformRange(Vector4Array &points, int first, int last, const Matrix4 &m);

// TransformRange over k = 1..count.
void TransformAll(Vector4Array &points, int count, const Matrix4 &m);

}  // namespace quadralis
