#include "scene/SceneGeometry.h"

#include "geometry/Item.h"

namespace quadralis {

void FillScene(GlobalVariables &gv, const SceneGeometry &scene, const std::function<void()> &afterPoints)
{
    gv.NumPoints = static_cast<int16_t>(scene.points.size());
    SizeArray(gv.Points, gv.NumPoints);
    gv.NumLines = static_cast<int16_t>(scene.lines.size());
    SizeArray(gv.Lines, gv.NumLines);

    for (int i = 1; i <= gv.NumPoints; ++i)
        Item(gv.Points, i) = Item(scene.points, i - 1);
    if (afterPoints)
        afterPoints();
    for (int i = 1; i <= gv.NumLines; ++i) {
        const auto &[from, to] = Item(scene.lines, i - 1);
        Item(gv.Lines, i) = MakeVector4(from, to, 0, 0);
    }
}

}  // namespace quadralis
