#pragma once
// A scene's ".4d" text.

#include "scene/SceneGeometry.h"

#include <string>

namespace quadralis {

// The scene as ".4d" text: comment lines (the description, the command that
// made it: `command` is what followed "quadralis-cli ", e.g. "generate 5-cell"), then one "[x,y,z,w]" record a point and one "(a-b)" record a line,
// each text line ended by CR LF. Numbers in the general form (15 significant digits).
std::string WriteSceneText(const SceneGeometry &scene, const std::string &command);

// The same with `madeBy` whole on the second comment line ("Made by: " + madeBy):
// for scenes that no command made.
std::string WriteSceneTextMadeBy(const SceneGeometry &scene, const std::string &madeBy);

}  // namespace quadralis
