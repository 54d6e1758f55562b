#include "formats/SceneExport.h"

#include "core/NumberText.h"
#include "formats/EdgeSet.h"
#include "formats/Wording.h"

namespace quadralis {

std::string WriteObjText(const SceneGeometry &scene)
{
    // A face's sides are written with it; the other lines as "l" records.
    EdgeSet sides;
    for (int f = 0; f < scene.faces.size(); ++f)
        sides.addFace(scene.faces[f]);
    std::vector<std::pair<int, int>> loose;
    for (const auto &[from, to] : scene.lines)
        if (!sides.holds(from, to))
            loose.emplace_back(from, to);

    std::string text;
    text.reserve(scene.points.size() * 48 + scene.lines.size() * 16 + scene.faces.totalSize() * 8 + 256);
    text += "# " + OneLineComment(scene.description) + '\n';
    text += "# " + Counted(static_cast<long long>(scene.points.size()), "vertex", "vertices") + ", ";
    if (!scene.faces.empty())
        text += Counted(scene.faces.size(), "face", "faces") + ", ";
    text += Counted(static_cast<long long>(loose.size()), "line", "lines") + ".\n";
    for (const Vector4 &p : scene.points)
        text += "v " + GeneralForm(p.X) + ' ' + GeneralForm(p.Y) + ' ' + GeneralForm(p.Z) + '\n';
    for (int f = 0; f < scene.faces.size(); ++f) {
        text += 'f';
        for (const int p : scene.faces[f])
            text += ' ' + std::to_string(p);
        text += '\n';
    }
    for (const auto &[from, to] : loose)
        text += "l " + std::to_string(from) + ' ' + std::to_string(to) + '\n';
    return text;
}

}  // namespace quadralis
