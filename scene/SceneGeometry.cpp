#include "scene/SceneGeometry.h"

#include "geometry/Item.h"

namespace quadralis {

void FillScene(GlobalVariables &gv, const SceneGeometry &scene, const std::function<void()> &afterPoints)
{
    // Everything new is made before the scene is touched, so running out of
    // memory leaves the old scene whole.
    const int numPoints = static_cast<int>(scene.points.size());
    const int numLines = static_cast<int>(scene.lines.size());
    Vector4Array points, lines;
    SizeArray(points, numPoints);
    SizeArray(lines, numLines);
    NumberLists faces = scene.faces, cells = scene.cells;
    for (int i = 1; i <= numPoints; ++i)
        Item(points, i) = Item(scene.points, i - 1);
    for (int i = 1; i <= numLines; ++i) {
        const auto &[from, to] = Item(scene.lines, i - 1);
        Item(lines, i) = MakeVector4(from, to, 0, 0);
    }

    gv.NumPoints = static_cast<int16_t>(numPoints);
    gv.Points.swap(points);
    if (afterPoints)
        afterPoints();
    gv.NumLines = static_cast<int16_t>(numLines);
    gv.Lines.swap(lines);
    gv.Faces = std::move(faces);
    gv.Cells = std::move(cells);
}

}  // namespace quadralis
