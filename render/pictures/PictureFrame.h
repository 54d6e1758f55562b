#pragma once
// One frame of a scene in a view, drawn by the viewer's renderer onto a
// picture writer: what 'render' writes and what the window saves as a
// picture of its display, the same bytes for the same scene and view.

#include "core/GlobalVariables.h"
#include "core/ViewState.h"

#include <string>

namespace quadralis {

class PictureWriter;

// The largest width and height of a picture, in pixels.
inline constexpr int kMaxSurfaceSide = 8192;

// Draws one frame of `gv` in `view` on the writer's two surfaces (given the
// view's pen width) and hands the one in front to the writer. False and
// `error` set when the writer fails. Writes the frame state of `gv`.
bool RenderFrame(GlobalVariables &gv, const ViewState &view, PictureWriter &writer, std::string &error);

}  // namespace quadralis
