#pragma once
// The view options shared by the picture commands (render, animate) and the
// OBJ export: the surface size, turns, translation, camera distances, field
// of view, the projection, the three Render panel flags, the stereo mode, pen
// width and stereo depth, as a table of options, and the view they make
// (drawn by RenderFrame).

#include "cli/Options.h"
#include "core/GlobalVariables.h"
#include "core/ViewState.h"
#include "geometry/MathProcs.h"
#include "geometry/RotationPlanes.h"
#include "render/pictures/PictureFrame.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quadralis {

struct ViewOptions {
    int width = 640;
    int height = 480;
    std::vector<std::pair<const RotationPlane *, double>> rotations;  // --rotate, in the order given
    std::vector<Matrix4> matrices;  // --matrix, in the order given
    ViewState state = StartView();  // the start view with what the options set; no turn
    bool sectionOnly = false;       // --section-only was given (with or without --slice)
};

// The rows --size, --rotate, --matrix, --translate, --zoom, --fov,
// --projection, --stereo, --stereo-mode, --color-w, --gradient, --width,
// --depth, --slice and --section-only, each storing into `view` (which must
// outlive the table).
Options ViewOptionTable(ViewOptions &view);

// The --format row of a picture command: one of the still or the animated
// formats of the picture table, stored into `format` (which must outlive the
// table); `defaultNote` says what stands when it is not given.
Option PictureFormatOption(bool animated, const std::string &defaultNote, std::string &format);

// Reads "AXIS=D" (AXIS one of X Y Z W, any case; D a number) into `plane`.
// False when it does not read.
bool ReadSectionPlane(const std::string &text, SectionPlane &plane);
// The axis number (0..3) of X, Y, Z or W (any case).
std::optional<int> SectionAxisNamed(char name);

// Reads "PLANE=DEG" (PLANE one of the rotation planes, any case). False when
// it does not read.
bool ReadPlaneAngle(const std::string &text, const RotationPlane *&plane, double &degrees);

// The plane names for messages and usage texts: "XY YZ XZ XW YW ZW".
std::string PlaneNames();

// Turns the scene of `gv` as the options say: the --rotate turns in their
// order (RotateAll, as the rotate buttons turn), then each --matrix
// (TransformAll, as TransformVector applies a matrix). Returns the view to
// draw it in: the options' view in the orientation those turns give.
ViewState ApplyView(const ViewOptions &view, GlobalVariables &gv);

}  // namespace quadralis
