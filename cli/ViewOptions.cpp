#include "cli/ViewOptions.h"

#include "core/NumberText.h"
#include "core/SceneMotion.h"
#include "core/QuotedText.h"
#include "geometry/Item.h"
#include "render/pictures/PictureWriter.h"

#include <QString>

#include <cmath>

namespace quadralis {

namespace {

// Splits `text` at every `separator`.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts(1);
    for (char ch : text) {
        if (ch == separator)
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    return parts;
}

std::optional<std::vector<double>> numbers(const std::string &text, char separator, size_t count)
{
    const std::vector<std::string> parts = split(text, separator);
    if (parts.size() != count)
        return std::nullopt;
    std::vector<double> values;
    for (const std::string &part : parts) {
        const std::optional<double> v = ConvertDecimal(part);
        if (!v)
            return std::nullopt;
        values.push_back(*v);
    }
    return values;
}

std::optional<int> wholeNumber(const std::string &text, int low, int high)
{
    const std::optional<double> v = ConvertDecimal(text);
    if (!v || *v != std::floor(*v) || *v < low || *v > high)
        return std::nullopt;
    return static_cast<int>(*v);
}

const RotationPlane *planeNamed(const std::string &name)
{
    for (const RotationPlane &p : kRotationPlanes)
        if (QString::fromStdString(name).compare(QLatin1String(p.caption), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// A row whose value reads with `read` into `target`; `expected` says what it
// takes ("expected ..., got 'VALUE'" otherwise).
template <class Target, class Reader>
Option valueRow(const char *name, const char *valueName, std::string help, Target &target, Reader read,
                std::string expected)
{
    return Option{name, "", valueName, std::move(help),
                  [&target, read, expected](const std::string &value, std::string &problem) {
                      const auto v = read(value);  // an optional
                      if (!v) {
                          problem = expected + ", got " + QuotedExcerpt(value);
                          return false;
                      }
                      target = *v;
                      return true;
                  }};
}

Option flagRow(const char *name, const char *help, bool &target)
{
    return Option{name, "", "", help, [&target](const std::string &, std::string &) {
                      target = true;
                      return true;
                  }};
}

std::optional<double> anyNumber(const std::string &text)
{
    return ConvertDecimal(text);
}

// The row of an option that takes one of the names of `table` (NAME, value).
template <class Value, size_t N>
Option namedRow(const char *name, const char *help, const std::pair<const char *, Value> (&table)[N],
                std::function<void(Value)> store)
{
    std::string names;
    for (const auto &[text, value] : table) {
        if (!names.empty())
            names += '|';
        names += text;
    }
    return Option{name, "", names, help, [&table, names, store](const std::string &text, std::string &problem) {
                      const std::optional<Value> value = ModeNamed(table, text);
                      if (!value) {
                          problem = "expected " + names + ", got '" + text + "'";
                          return false;
                      }
                      store(*value);
                      return true;
                  }};
}

}  // namespace



std::string PlaneNames()
{
    std::string names;
    for (const RotationPlane &p : kRotationPlanes)
    {
        if (!names.empty())
            names += ' ';
        names += p.caption;
    }
    return names;
}

Option PictureFormatOption(bool animated, const std::string &defaultNote, std::string &format)
{
    return Option{"--format", "", "NAME", PictureFormatList(animated, false) + " (default: " + defaultNote + ")",
                  [animated, &format](const std::string &value, std::string &problem) {
                      if (value.empty()) {
                          problem = "expected " + PictureFormatList(animated, false) + ", got ''";
                          return false;
                      }
                      format = value;
                      return true;
                  }};
}

bool ReadPlaneAngle(const std::string &text, const RotationPlane *&plane, double &degrees)
{
    const size_t eq = text.find('=');
    const RotationPlane *named = eq != std::string::npos ? planeNamed(text.substr(0, eq)) : nullptr;
    const std::optional<double> angle = named ? ConvertDecimal(std::string_view(text).substr(eq + 1)) : std::nullopt;
    if (!angle)
        return false;
    plane = named;
    degrees = *angle;
    return true;
}

Options ViewOptionTable(ViewOptions &view)
{
    const std::string side = std::to_string(kMaxSurfaceSide);
    return {
        Option{"--size", "", "WxH", "surface size in pixels (default 640x480)",
               [&view, side](const std::string &value, std::string &problem) {
                   const std::vector<std::string> parts = split(value, 'x');
                   const std::optional<int> w =
                       parts.size() == 2 ? wholeNumber(parts[0], 1, kMaxSurfaceSide) : std::nullopt;
                   const std::optional<int> h =
                       parts.size() == 2 ? wholeNumber(parts[1], 1, kMaxSurfaceSide) : std::nullopt;
                   if (!w || !h) {
                       problem = "expected WxH, whole numbers 1.." + side + ", got " + QuotedExcerpt(value);
                       return false;
                   }
                   view.width = *w;
                   view.height = *h;
                   return true;
               }},
        Option{"--rotate", "", "PLANE=DEG",
               "turn the scene, PLANE one of " + PlaneNames() + " (repeatable, in order)",
               [&view](const std::string &value, std::string &problem) {
                   const RotationPlane *plane = nullptr;
                   double degrees = 0;
                   if (!ReadPlaneAngle(value, plane, degrees)) {
                       problem = "expected PLANE=DEG with PLANE one of " + PlaneNames() + ", got " + QuotedExcerpt(value);
                       return false;
                   }
                   view.rotations.emplace_back(plane, degrees);
                   return true;
               }},
        Option{"--matrix", "", "A11..A44",
               "turn the scene by a matrix, 16 numbers A11,A12,...,A44 row by row, after the --rotate turns "
               "(repeatable, in order)",
               [&view](const std::string &value, std::string &problem) {
                   const auto a = numbers(value, ',', 16);
                   if (!a) {
                       problem = "expected 16 numbers A11,A12,...,A44, row by row, got '" + value + "'";
                       return false;
                   }
                   Matrix4 m;
                   for (int r = 0; r < 4; ++r)
                       for (int c = 0; c < 4; ++c)
                           m(r, c) = Item(*a, 4 * r + c);
                   view.matrices.push_back(m);
                   return true;
               }},
        valueRow(
            "--translate", "X,Y,Z,W", "translation (default 0,0,0,0)", view.state.Translation,
            [](const std::string &v) -> std::optional<Vector4> {
                const auto t = numbers(v, ',', 4);
                return t ? std::optional<Vector4>(MakeVector4((*t)[0], (*t)[1], (*t)[2], (*t)[3])) : std::nullopt;
            },
            "expected four numbers X,Y,Z,W"),
        Option{"--zoom", "", "Z,W", "camera distances (default 5,5)",
               [&view](const std::string &value, std::string &problem) {
                   const auto z = numbers(value, ',', 2);
                   if (!z) {
                       problem = "expected two numbers Z,W, got '" + value + "'";
                       return false;
                   }
                   view.state.ZoomZ = (*z)[0];
                   view.state.ZoomW = (*z)[1];
                   return true;
               }},
        valueRow(
            "--fov", "DEG", "field of view, above 0 and at most 180 (default 90)", view.state.FieldOfView,
            [](const std::string &v) -> std::optional<double> {
                const std::optional<double> f = ConvertDecimal(v);
                if (!f || !(*f > 0 && *f <= 180))
                    return std::nullopt;
                return *f * kDegreesToRadians;  // held in radians, as txtFOV stores it
            },
            "expected degrees above 0 and at most 180"),
        namedRow<ProjectionMode>(
            "--projection",
            "from 4D to 3D: perspective along W (the default), orthographic (W dropped) or stereographic (from "
            "the pole of each point's 3-sphere; lines drawn as the images of arcs)",
            kProjectionNames, [&view](ProjectionMode mode) { view.state.ProjectionKind = mode; }),
        flagRow("--stereo", "draw the stereo pair (red/blue unless --stereo-mode says otherwise)", view.state.Stereo),
        namedRow<StereoMode>("--stereo-mode",
                             "the stereo pair as red/blue (the default), side by side for parallel viewing (the "
                             "left eye's view on the left) or cross-eyed (swapped); implies --stereo",
                             kStereoModeNames, [&view](StereoMode mode) {
                                 view.state.StereoKind = mode;
                                 view.state.Stereo = true;
                             }),
        flagRow("--color-w", "colour the lines by W", view.state.ColorW),
        flagRow("--gradient", "shade the lines by W", view.state.Gradient),
        valueRow(
            "--width", "N", "pen width 1..10 (default 1)", view.state.PenWidth,
            [](const std::string &v) { return wholeNumber(v, 1, 10); }, "expected a whole number 1..10"),
        valueRow("--depth", "DEG", "angle between the stereo views (default 10)", view.state.StereoDepth, anyNumber,
                 "expected a number of degrees"),
        Option{"--slice", "", "AXIS=D",
               "the cross-section where the turned, moved scene has AXIS (X, Y, Z or W) equal to D, drawn over "
               "the dimmed wireframe",
               [&view](const std::string &value, std::string &problem) {
                   if (!ReadSectionPlane(value, view.state.Section.Plane)) {
                       problem = "expected AXIS=D with AXIS one of X Y Z W and D a number, got '" + value + "'";
                       return false;
                   }
                   view.state.Section.On = true;
                   return true;
               }},
        Option{"--section-only", "", "", "with --slice or --sweep: the cross-section alone, no wireframe",
               [&view](const std::string &, std::string &) {
                   view.state.Section.Style = SectionStyle::Only;
                   view.sectionOnly = true;
                   return true;
               }},
    };
}

bool ReadSectionPlane(const std::string &text, SectionPlane &plane)
{
    const size_t eq = text.find('=');
    const std::optional<int> axis = eq == 1 ? SectionAxisNamed(text[0]) : std::nullopt;
    const std::optional<double> depth = axis ? ConvertDecimal(std::string_view(text).substr(2)) : std::nullopt;
    if (!depth)
        return false;
    plane = SectionPlane{*axis, *depth};
    return true;
}

std::optional<int> SectionAxisNamed(char name)
{
    switch (name) {
    case 'X': case 'x': return 0;
    case 'Y': case 'y': return 1;
    case 'Z': case 'z': return 2;
    case 'W': case 'w': return 3;
    default: return std::nullopt;
    }
}

ViewState ApplyView(const ViewOptions &view, GlobalVariables &gv)
{
    for (const auto &[plane, degrees] : view.rotations)
        RotateAll(gv, plane->first, plane->second, degrees);  // as the rotate buttons turn
    for (const Matrix4 &m : view.matrices)
        TransformAll(gv, m);
    ViewState shown = view.state;
    shown.Orientation = gv.Orientation;
    return shown;
}

}  // namespace quadralis
