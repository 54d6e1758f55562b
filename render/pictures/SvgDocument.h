#pragma once
// The SVG text of what a vector canvas holds.
//
// A black rectangle the size of the picture, then one group for each view
// that holds shapes (id first-view, second-view), holding a group of its dots
// as <rect> and then a group of its segments and circles as <line> and
// <circle>, each group in PaintingOrder (VectorCanvas.h). Side by side, each
// part of the canvas is a group of its own (id first-view or second-view, the
// view drawn there) moved to its column and cut to its columns by a clip
// path, holding the groups of its views in the same way, without ids.
//
// There is no bitwise OR in SVG. The views and, in each view, the lines over
// the dots combine with mix-blend-mode: lighten, the larger value of each
// channel: the OR wherever the colours share no channel (the blue and the red
// view, a line ending on its dot) and close to it elsewhere. Within a group
// later shapes are painted over earlier ones, the brighter over the dimmer:
// blending every shape costs SVG renderers a layer each (12 s instead of
// 0.2 s for the 120-cell in rsvg-convert). Shapes drawn in copy mode are
// drawn normally.
//
// Coordinates carry three decimals, a thousandth of a pixel.

#include "render/pictures/VectorCanvas.h"

#include <string>

namespace quadralis {

std::string SvgDocument(const VectorCanvas &canvas);

}  // namespace quadralis
