#pragma once
// A generated scene shown as the scene on show, as loading the file that
// 'quadralis-cli generate' writes for it would show it.

#include "core/Frontend.h"
#include "core/GlobalVariables.h"

#include <string>
#include <vector>

namespace quadralis {

// Generates the scene that `args` names (as GenerateNamedScene takes them),
// reads the ".4d" text 'generate' writes for it (with the generator's faces
// and cells beside its points and lines), and makes it current: the
// caption "Quadralis: " + the canonical command ("duoprism 5 7"), FileLoaded
// set, CurrentFile kept (a generated scene is no file), the rotation reset,
// a frame. A refusal is shown through `frontend` and leaves the scene on
// show as it was. Returns whether the scene came on show.
bool ShowGeneratedScene(GlobalVariables &gv, const std::vector<std::string> &args, Frontend &frontend);

}  // namespace quadralis
