#include "geometry/PointTransforms.h"

#include "geometry/Item.h"

#include <algorithm>

namespace quadralis {

void TransformRange(Vector4Array &points, int first, int last, const Matrix4 &m)
{
    const Matrix4 step = m;  // a copy: the points written cannot alias it, so it stays in registers
    for (int k = std::max(first, 1); k <= last && static_cast<size_t>(k) < points.size(); ++k) {
        Vector4 &p = Item(points, k);
        if (const std::optional<Vector4> turned = TransformVector(p, step))
            p = *turned;
    }
}

void TransformAll(Vector4Array &points, int count, const Matrix4 &m)
{
    TransformRange(points, 1, count, m);
}

}  // namespace quadralis
