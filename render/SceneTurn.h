#pragma once
// A turn of the whole scene with its points shared out among the threads of
// a worker pool: the tick of a held rotate button on a large scene.

#include "render/WorkerPool.h"
#include "core/GlobalVariables.h"
#include "geometry/MathProcs.h"

namespace quadralis {

// TransformAll(gv, m), with the points turned in parts of at least
// kTurnPartPoints on the threads of `pool` (null: on the calling thread);
// every point is turned on its own, so the points and the Orientation are
// the same as on one thread.
void TransformAllOn(WorkerPool *pool, GlobalVariables &gv, const Matrix4 &m);

// The fewest points a part is given: turning them (some 6 ns a point) takes
// longer than handing the part to a polling worker.
constexpr int kTurnPartPoints = 2048;

}  // namespace quadralis
