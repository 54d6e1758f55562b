#pragma once
// Checks of generated scenes for the generator tests: lengths, degrees,
// well-formed lines, and the ".4d" text read back by the real parser.
// Tests that use it link quadralis_scene.

#include "core/GlobalVariables.h"
#include "geometry/Item.h"
#include "core/NumberText.h"
#include "scene/SceneParser.h"
#include "scene/SceneWriter.h"
#include "tests/support/RecordingFrontend.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace quadralis {

inline double length(const Vector4 &v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z + v.W * v.W); }

inline double distance(const Vector4 &a, const Vector4 &b)
{
    return length(MakeVector4(a.X - b.X, a.Y - b.Y, a.Z - b.Z, a.W - b.W));
}

// a equals b within `tolerance` relative to b, or absolute below 1.
inline bool near(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

inline const Vector4 &point(const SceneGeometry &scene, int number) { return Item(scene.points, number - 1); }

inline double lineLength(const SceneGeometry &scene, const std::pair<int, int> &line)
{
    return distance(point(scene, line.first), point(scene, line.second));
}

// Number of lines at each point number.
inline std::map<int, int> degrees(const SceneGeometry &scene)
{
    std::map<int, int> d;
    for (int i = 1; i <= static_cast<int>(scene.points.size()); ++i)
        d[i] = 0;
    for (const auto &[a, b] : scene.lines) {
        ++d[a];
        ++d[b];
    }
    return d;
}

// Empty when every line joins two different points in range and no pair is joined twice.
inline QString lineFault(const SceneGeometry &scene)
{
    std::set<std::pair<int, int>> seen;
    const int n = static_cast<int>(scene.points.size());
    for (const auto &[a, b] : scene.lines) {
        if (a < 1 || b < 1 || a > n || b > n)
            return QString("line %1-%2 out of range").arg(a).arg(b);
        if (a == b)
            return QString("line %1-%1 joins a point to itself").arg(a);
        if (!seen.insert({std::min(a, b), std::max(a, b)}).second)
            return QString("line %1-%2 twice").arg(a).arg(b);
    }
    return {};
}

// The double the parser must read from a number written in the general form.
inline double writtenValue(double v)
{
    const std::string text = GeneralForm(v);
    double parsed = 0;
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    return parsed;
}

// Empty when ParseSceneText reads `text` without a message into the scene's
// points (as written, 15 digits) and lines; otherwise the first difference.
inline QString readBackFault(const SceneGeometry &scene, const std::string &text)
{
    GlobalVariables gv;
    RecordingFrontend frontend;
    if (ParseSceneText(gv, text, frontend) != ParseOutcome::ParseOk)
        return "the parser refused the text";
    if (!frontend.messages.empty())
        return "the parser said: " + QString::fromStdString(frontend.messages.front());
    if (gv.NumPoints != static_cast<int>(scene.points.size()) || gv.NumLines != static_cast<int>(scene.lines.size()))
        return QString("read %1 points and %2 lines").arg(gv.NumPoints).arg(gv.NumLines);
    for (int i = 1; i <= gv.NumPoints; ++i) {
        const Vector4 &p = point(scene, i);
        if (Item(gv.Points, i) != MakeVector4(writtenValue(p.X), writtenValue(p.Y), writtenValue(p.Z), writtenValue(p.W)))
            return QString("point %1 reads back differently").arg(i);
    }
    for (int i = 1; i <= gv.NumLines; ++i) {
        const auto &[from, to] = Item(scene.lines, i - 1);
        if (Item(gv.Lines, i) != MakeVector4(from, to, 0, 0))
            return QString("line %1 reads back differently").arg(i);
    }
    return {};
}

}  // namespace quadralis
