/*
 * Turns a scene into 4OFF text, appended piece by piece to one string. The scene's own lines are
 * not consulted: the edge count comes from the faces, so they are gathered in an EdgeSet before
 * the header is written. Faces and cells then go through the same list writer, which shifts the
 * scene's numbers, counted from 1, down to 4OFF's, counted from 0.
 */
#include "formats/SceneExport.h"

#include "core/NumberText.h"
#include "formats/EdgeSet.h"
#include "formats/Wording.h"

namespace quadralis {

namespace {

// "n a b c ...": a list's length, then its numbers counted from 0.
void writeList(std::span<const int> list, std::string &text)
{
    // A face of points 1, 2 and 5 becomes "3 0 1 4"; an empty list becomes "0", so the number of
    // records still matches the header.
    text += std::to_string(list.size());
    for (const int number : list)
        text += ' ' + std::to_string(number - 1);
    text += '\n';
}

}  // namespace

std::string WriteFourOffText(const SceneGeometry &scene)
{
    // The header's E is the number of distinct edges the faces have, which a
    // reader derives again.
    EdgeSet edges;
    for (int f = 0; f < scene.faces.size(); ++f)
        edges.addFace(scene.faces[f]);

    std::string text;
    text.reserve(scene.points.size() * 64 + scene.faces.totalSize() * 6 + scene.cells.totalSize() * 6 + 512);
    text += "4OFF\n";
    text += "# " + OneLineComment(scene.description) + '\n';
    text += "# " + Counted(static_cast<long long>(scene.points.size()), "vertex", "vertices") + " X Y Z W, then " +
            Counted(scene.faces.size(), "face", "faces") + " and " + Counted(scene.cells.size(), "cell", "cells") +
            ", each its count and then its vertex or face numbers from 0.\n";
    text += std::to_string(scene.points.size()) + ' ' + std::to_string(scene.faces.size()) + ' ' +
            std::to_string(edges.lines().size()) + ' ' + std::to_string(scene.cells.size()) + '\n';
    for (const Vector4 &p : scene.points)
        text += GeneralForm(p.X) + ' ' + GeneralForm(p.Y) + ' ' + GeneralForm(p.Z) + ' ' + GeneralForm(p.W) + '\n';
    for (int f = 0; f < scene.faces.size(); ++f)
        writeList(scene.faces[f], text);
    for (int c = 0; c < scene.cells.size(); ++c)
        writeList(scene.cells[c], text);
    return text;
}

}  // namespace quadralis
