#include "core/ViewText.h"

#include "core/GlobalVariables.h"
#include "core/NumberText.h"
#include "geometry/Item.h"

#include <charconv>
#include <cmath>
#include <map>

namespace quadralis {

namespace {

// Appends `item` to a comma-separated list.
void appendListed(std::string &list, const std::string &item)
{
    if (!list.empty())
        list += ',';
    list += item;
}

std::string joined(std::initializer_list<double> values)
{
    std::string text;
    for (const double v : values)
        appendListed(text, ExactNumberText(v));
    return text;
}

// The orientation row by row, as --matrix takes it.
std::string matrixText(const Matrix4 &m)
{
    std::string text;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            appendListed(text, ExactNumberText(m(r, c)));
    return text;
}

std::optional<std::vector<double>> numbers(std::string_view text, size_t count)
{
    std::vector<double> values;
    while (true) {
        const size_t comma = text.find(',');
        const std::optional<double> v = ConvertDecimal(text.substr(0, comma));
        if (!v)
            return std::nullopt;
        values.push_back(*v);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (values.size() != count)
        return std::nullopt;
    return values;
}

constexpr const char kSectionAxes[] = "XYZW";

}  // namespace

std::string ExactNumberText(double value)
{
    if (value == 0)
        return "0";
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::string FieldOfViewText(double radians)
{
    // The degrees near radians / k whose product with k is radians, written shortest.
    const double guess = radians / kDegreesToRadians;
    std::string best;
    double candidate = guess;
    for (int step = 0; step < 4; ++step)
        candidate = std::nextafter(candidate, -HUGE_VAL);
    for (int step = 0; step < 9; ++step, candidate = std::nextafter(candidate, HUGE_VAL)) {
        const std::string text = ExactNumberText(candidate);
        const std::optional<double> read = ConvertDecimal(text);
        if (read && *read * kDegreesToRadians == radians && (best.empty() || text.size() < best.size()))
            best = text;
    }
    return best.empty() ? ExactNumberText(guess) : best;
}

std::vector<std::string> RenderOptionsOf(const ViewState &view)
{
    const ViewState start = StartView();
    std::vector<std::string> options{"--matrix", matrixText(view.Orientation)};
    const auto add = [&options](std::initializer_list<std::string> words) {
        options.insert(options.end(), words.begin(), words.end());
    };
    const Vector4 &t = view.Translation;
    if (!(t == start.Translation))
        add({"--translate", joined({t.X, t.Y, t.Z, t.W})});
    if (view.ZoomZ != start.ZoomZ || view.ZoomW != start.ZoomW)
        add({"--zoom", joined({view.ZoomZ, view.ZoomW})});
    if (view.FieldOfView != start.FieldOfView)
        add({"--fov", FieldOfViewText(view.FieldOfView)});
    if (view.ProjectionKind != start.ProjectionKind)
        add({"--projection", ModeName(kProjectionNames, view.ProjectionKind)});
    if (view.Stereo)
        add({"--stereo"});
    if (view.StereoKind != start.StereoKind)
        add({"--stereo-mode", ModeName(kStereoModeNames, view.StereoKind)});
    if (view.ColorW)
        add({"--color-w"});
    if (view.Gradient)
        add({"--gradient"});
    if (view.PenWidth != start.PenWidth)
        add({"--width", std::to_string(view.PenWidth)});
    if (view.StereoDepth != start.StereoDepth)
        add({"--depth", ExactNumberText(view.StereoDepth)});
    if (view.Section.On) {
        const int axis = view.Section.Plane.axis;
        add({"--slice", std::string(1, axis >= 0 && axis < 4 ? kSectionAxes[axis] : 'W') + "=" +
                            ExactNumberText(view.Section.Plane.depth)});
        if (view.Section.Style == SectionStyle::Only)
            add({"--section-only"});
    }
    return options;
}

std::string ShellCommandLine(const std::vector<std::string> &arguments)
{
    const auto safe = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("+-./:=@_,%").find(c) != std::string_view::npos;
    };
    std::string line;
    for (const std::string &argument : arguments) {
        if (!line.empty())
            line += ' ';
        bool plain = !argument.empty();
        for (const char c : argument)
            plain = plain && safe(c);
        if (plain) {
            line += argument;
            continue;
        }
        line += '\'';
        for (const char c : argument)
            line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += '\'';
    }
    return line;
}

std::string SavedViewText(const ViewState &view)
{
    const Vector4 &t = view.Translation;
    return "fov=" + ExactNumberText(view.FieldOfView) + " zoom=" + joined({view.ZoomZ, view.ZoomW}) +
           " translate=" + joined({t.X, t.Y, t.Z, t.W}) + " depth=" + ExactNumberText(view.StereoDepth) +
           " stereo=" + (view.Stereo ? "1" : "0") + " gradient=" + (view.Gradient ? "1" : "0") +
           " color-w=" + (view.ColorW ? "1" : "0") + " width=" + std::to_string(view.PenWidth) +
           " projection=" + ModeName(kProjectionNames, view.ProjectionKind) +
           " stereo-mode=" + ModeName(kStereoModeNames, view.StereoKind) + " matrix=" + matrixText(view.Orientation);
}

std::optional<ViewState> ReadSavedViewText(std::string_view text)
{
    std::map<std::string, std::string, std::less<>> parts;
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view part = text.substr(0, space);
        const size_t eq = part.find('=');
        if (eq == std::string_view::npos || !parts.emplace(part.substr(0, eq), part.substr(eq + 1)).second)
            return std::nullopt;
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    }
    const auto part = [&parts](const char *key) -> std::optional<std::string_view> {
        const auto it = parts.find(key);
        if (it == parts.end())
            return std::nullopt;
        return std::string_view(it->second);
    };
    const auto flag = [&part](const char *key) -> std::optional<bool> {
        const auto v = part(key);
        if (v == "0" || v == "1")
            return *v == "1";
        return std::nullopt;
    };
    constexpr size_t kParts = 11;
    const auto decimal = [&part](const char *key) -> std::optional<double> {
        const auto v = part(key);
        return v ? ConvertDecimal(*v) : std::nullopt;
    };
    const auto zoom = numbers(part("zoom").value_or("-"), 2), translate = numbers(part("translate").value_or("-"), 4),
               matrix = numbers(part("matrix").value_or("-"), 16);
    const auto projection = ModeNamed(kProjectionNames, part("projection").value_or(""));
    const auto stereoMode = ModeNamed(kStereoModeNames, part("stereo-mode").value_or(""));
    const auto stereo = flag("stereo"), gradient = flag("gradient"), colorW = flag("color-w");
    const auto fovValue = decimal("fov"), depthValue = decimal("depth"), widthValue = decimal("width");
    if (parts.size() != kParts || !fovValue || !depthValue || !widthValue || !zoom || !translate || !matrix ||
        !projection || !stereoMode || !stereo || !gradient || !colorW)
        return std::nullopt;
    // A field of view above 0 and at most 180 degrees (in radians, up to rounding).
    if (!(*fovValue > 0 && *fovValue <= kPi * (1 + 1e-12)) || *widthValue != std::floor(*widthValue) ||
        *widthValue < 1 || *widthValue > 10)
        return std::nullopt;
    ViewState view = StartView();
    view.FieldOfView = *fovValue;
    view.ZoomZ = (*zoom)[0];
    view.ZoomW = (*zoom)[1];
    view.Translation = MakeVector4((*translate)[0], (*translate)[1], (*translate)[2], (*translate)[3]);
    view.StereoDepth = *depthValue;
    view.Stereo = *stereo;
    view.Gradient = *gradient;
    view.ColorW = *colorW;
    view.PenWidth = static_cast<int>(*widthValue);
    view.ProjectionKind = *projection;
    view.StereoKind = *stereoMode;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            view.Orientation(r, c) = Item(*matrix, 4 * r + c);
    return view;
}

}  // namespace quadralis
