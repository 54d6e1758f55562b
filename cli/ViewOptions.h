#pragma once
// The view options shared by the picture commands (render, animate): the
// surface size, turns, translation, camera distances, field of view, the
// three Render panel flags, pen width and stereo depth, as a table of options;
// and one frame of a scene drawn with them onto a PictureWriter.

#include "cli/Options.h"
#include "core/GlobalVariables.h"
#include "render/Renderer.h"
#include "geometry/RotationPlanes.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quadralis {

class PictureWriter;

inline constexpr int kMaxSurfaceSide = 8192;

struct ViewOptions {
    int width = 640;
    int height = 480;
    std::vector<std::pair<const RotationPlane *, double>> rotations;  // in the order given
    std::optional<Vector4> translation;
    std::optional<double> zoomZ;
    std::optional<double> zoomW;
    std::optional<double> fieldOfViewDegrees;
    std::optional<double> stereoDepth;
    int penWidth = 1;
    RenderFlags flags;
};

// The rows --size, --rotate, --translate, --zoom, --fov, --stereo, --color-w,
// --gradient, --width and --depth, each storing into `view` (which must
// outlive the table).
Options ViewOptionTable(ViewOptions &view);

// The --format row of a picture command: one of the still or the animated
// formats of the picture table, stored into `format` (which must outlive the
// table); `defaultNote` says what stands when it is not given.
Option PictureFormatOption(bool animated, const std::string &defaultNote, std::string &format);

// Reads "PLANE=DEG" (PLANE one of the rotation planes, any case). False when
// it does not read.
bool ReadPlaneAngle(const std::string &text, const RotationPlane *&plane, double &degrees);

// The plane names for messages and usage texts: "XY YZ XZ XW YW ZW".
std::string PlaneNames();

// Puts the view into `gv`: the rotations in order (RotateAll, as the rotate
// buttons turn), then the translation,
// camera distances, field of view and stereo depth that were given.
void ApplyView(const ViewOptions &view, GlobalVariables &gv);

// Draws one frame of `gv` with the view's flags and pen width on the writer's
// two surfaces and hands the one in front to the writer. False and `error`
// set when the writer fails.
bool RenderFrame(GlobalVariables &gv, const ViewOptions &view, PictureWriter &writer, std::string &error);

}  // namespace quadralis
