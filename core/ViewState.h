#pragma once
// The view as one value: everything that decides the picture apart from the
// scene. The renderer draws a scene with one; the window makes it from the
// shared state and its Render panel, the command line from its options, the
// OBJ export reads it. Equal views of one scene give equal pictures.
//
// A new kind of view is a field here with its default the picture of today,
// read where the picture is made: ProjectionOf for the projection, the
// renderer for the rest; a new projection or stereo mode is a value of its
// enum (geometry/Projection.h) and a row of its names below.

#include "core/CrossSection.h"
#include "geometry/MathProcs.h"
#include "geometry/Orientation.h"
#include "geometry/Projection.h"
#include "geometry/Vector4.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace quadralis {

struct GlobalVariables;

// How the cross-section is shown: over the scene's wireframe, dimmed, or alone.
enum class SectionStyle { OverWireframe, Only };

// The cross-section of the view: off by default, and then the picture is the
// scene's alone.
struct SectionView {
    bool On = false;
    SectionPlane Plane;  // W = 0 unless set
    SectionStyle Style = SectionStyle::OverWireframe;
    friend bool operator==(const SectionView &, const SectionView &) = default;
};

struct ViewState {
    double FieldOfView = 0;  // radians
    double ZoomZ = 0;        // camera distance of the 3D-to-2D projection
    double ZoomW = 0;        // camera distance of the 4D-to-3D projection
    Vector4 Translation;     // added to every point
    double StereoDepth = 0;  // degrees between the two pictures of a stereo pair
    // The Render panel's check boxes.
    bool Stereo = false;
    bool Gradient = false;
    bool ColorW = false;
    int PenWidth = 1;  // pixels, 1..10, of both surfaces
    // The product of the turns applied since ResetRotation (the Orientation
    // of GlobalVariables): the turned scene is the loaded one in this
    // orientation, up to rounding. It does not take part in drawing, which
    // reads the turned points.
    Matrix4 Orientation = IdentityMatrix();
    ProjectionMode ProjectionKind = ProjectionMode::Perspective;
    StereoMode StereoKind = StereoMode::RedBlue;
    SectionView Section;

    friend bool operator==(const ViewState &, const ViewState &) = default;
};

// The view at start-up: field of view pi / 2, zooms 5 and 5, no translation,
// stereo depth 10, the flags off, pen width 1, no turn.
ViewState StartView();

// The view parameters and the orientation of `gv`; the Render panel's part
// (flags off, pen width 1) is for the caller to set.
ViewState ViewOf(const GlobalVariables &gv);

// What the projection of `view` needs: its mode, translation and zooms.
Projection ProjectionOf(const ViewState &view);

// The modes by the names the command line gives them (--projection,
// --stereo-mode), in the order of their enums.
inline constexpr std::pair<const char *, ProjectionMode> kProjectionNames[] = {
    {"perspective", ProjectionMode::Perspective},
    {"orthographic", ProjectionMode::Orthographic},
    {"stereographic", ProjectionMode::Stereographic},
};
inline constexpr std::pair<const char *, StereoMode> kStereoModeNames[] = {
    {"red-blue", StereoMode::RedBlue},
    {"parallel", StereoMode::Parallel},
    {"cross", StereoMode::CrossEyed},
};

// The name a table of names gives `mode` (its first for a mode it lacks),
// and the mode it gives `name` (nullopt for none).
template <class Mode, size_t N>
constexpr const char *ModeName(const std::pair<const char *, Mode> (&names)[N], Mode mode)
{
    for (const auto &[name, value] : names)
        if (value == mode)
            return name;
    return names[0].first;
}
template <class Mode, size_t N>
constexpr std::optional<Mode> ModeNamed(const std::pair<const char *, Mode> (&names)[N], std::string_view name)
{
    for (const auto &[text, value] : names)
        if (name == text)
            return value;
    return std::nullopt;
}

}  // namespace quadralis
