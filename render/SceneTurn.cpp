#include "render/SceneTurn.h"

#include "core/SceneMotion.h"
#include "geometry/PointTransforms.h"

#include <algorithm>

namespace quadralis {

void TransformAllOn(WorkerPool *pool, GlobalVariables &gv, const Matrix4 &m)
{
    const int count = gv.NumPoints;
    const int parts = pool ? std::min(pool->threads(), count / kTurnPartPoints) : 1;
    if (parts < 2) {
        TransformAll(gv, m);
        return;
    }
    pool->run(parts, [&](int t) {
        const int first = 1 + static_cast<int>(static_cast<long long>(count) * t / parts);
        const int last = static_cast<int>(static_cast<long long>(count) * (t + 1) / parts);
        TransformRange(gv.RotatedPoints, first, last, m);
    });
    TurnOrientation(gv, m);
}

}  // namespace quadralis
