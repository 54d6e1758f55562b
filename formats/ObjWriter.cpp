/*
 * Builds OBJ text from a scene and the bends of its lines. A first pass drops the lines that are
 * sides of a face and counts the vertices the others need; then the vertices are written, followed
 * by the faces and the line records that refer to them. A bend has no stored number, just its
 * place in the output, so the loop that writes the bends and the loop that numbers them must walk
 * the same list in the same order.
 */
#include "formats/SceneExport.h"

#include "core/NumberText.h"
#include "formats/EdgeSet.h"
#include "formats/Wording.h"

namespace quadralis {

std::string WriteObjText(const ExportScene &exported)
{
    const SceneGeometry &scene = exported.geometry;
    // A face's sides are written with it; the other lines as "l" records,
    // each with its bends.
    EdgeSet sides;
    for (int f = 0; f < scene.faces.size(); ++f)
        sides.addFace(scene.faces[f]);
    static const ExportScene::Bends kStraight;
    std::vector<std::pair<std::pair<int, int>, const ExportScene::Bends *>> loose;
    size_t vertices = scene.points.size();
    for (size_t i = 0; i < scene.lines.size(); ++i) {
        const auto &[from, to] = scene.lines[i];
        if (sides.holds(from, to))
            continue;
        // Bends are paired with lines by the index in scene.lines, skipped lines included; where
        // the list of bends is empty or shorter, the line is straight.
        const ExportScene::Bends *bends = i < exported.bends.size() ? &exported.bends[i] : &kStraight;
        loose.push_back({scene.lines[i], bends});
        vertices += bends->points.size();
    }

    std::string text;
    text.reserve(vertices * 48 + scene.lines.size() * 16 + scene.faces.totalSize() * 8 + 256);
    text += "# " + OneLineComment(scene.description) + '\n';
    text += "# " + Counted(static_cast<long long>(vertices), "vertex", "vertices") + ", ";
    if (!scene.faces.empty())
        text += Counted(scene.faces.size(), "face", "faces") + ", ";
    text += Counted(static_cast<long long>(loose.size()), "line", "lines") + ".\n";
    auto vertex = [&text](const Vector4 &p) {
        text += "v " + GeneralForm(p.X) + ' ' + GeneralForm(p.Y) + ' ' + GeneralForm(p.Z) + '\n';
    };
    for (const Vector4 &p : scene.points)
        vertex(p);
    for (const auto &[line, bends] : loose)
        for (const Vector4 &p : bends->points)
            vertex(p);
    for (int f = 0; f < scene.faces.size(); ++f) {
        text += 'f';
        for (const int p : scene.faces[f])
            text += ' ' + std::to_string(p);
        text += '\n';
    }
    // OBJ counts vertices from 1, as the scene does. With 8 points the first bend is 9, so a line
    // from 2 to 5 with two bends becomes "l 2 9 10 5".
    size_t next = scene.points.size() + 1;  // the first bend's number
    for (const auto &[line, bends] : loose) {
        text += "l " + std::to_string(line.first);
        for (size_t k = 0; k < bends->points.size(); ++k)
            text += ' ' + std::to_string(next++);
        if (!bends->short_)
            text += ' ' + std::to_string(line.second);
        text += '\n';
    }
    return text;
}

std::string WriteObjText(const SceneGeometry &scene)
{
    return WriteObjText(ExportScene{scene});
}

}  // namespace quadralis
