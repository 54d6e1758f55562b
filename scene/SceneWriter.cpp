#include "scene/SceneWriter.h"

#include "core/NumberText.h"

namespace quadralis {

std::string WriteSceneText(const SceneGeometry &scene, const std::string &command)
{
    return WriteSceneTextMadeBy(scene, "quadralis-cli " + command);
}

std::string WriteSceneTextMadeBy(const SceneGeometry &scene, const std::string &madeBy)
{
    std::string text;
    text.reserve(scene.points.size() * 64 + scene.lines.size() * 16 + 512);
    text += "# " + scene.description + "\r\n";
    text += "# Made by: " + madeBy + "\r\n";
    text += "# " + std::to_string(scene.points.size()) + " point records [x,y,z,w], then " +
            std::to_string(scene.lines.size()) + " line records (a-b) joining points numbered from 1.\r\n";
    for (const Vector4 &p : scene.points)
        text += '[' + GeneralForm(p.X) + ',' + GeneralForm(p.Y) + ',' + GeneralForm(p.Z) + ',' + GeneralForm(p.W) + "]\r\n";
    for (const auto &[from, to] : scene.lines)
        text += '(' + std::to_string(from) + '-' + std::to_string(to) + ")\r\n";
    return text;
}

}  // namespace quadralis
