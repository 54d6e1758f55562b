#pragma once
// Checks of generated scenes for the generator tests: lengths, degrees,
// well-formed lines, faces and cells, and the ".4d" text read back by the
// real parser.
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
#include <span>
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

// Empty when every face lists three or more different points in range, each
// two neighbours (the last and the first too) joined by a line of the scene,
// and, with `planar`, all in one plane; otherwise the first fault.
inline QString faceFault(const SceneGeometry &scene, bool planar = true)
{
    std::set<std::pair<int, int>> lines;
    for (const auto &[a, b] : scene.lines)
        lines.insert({std::min(a, b), std::max(a, b)});
    const int n = static_cast<int>(scene.points.size());
    const auto difference = [&](int a, int b) {
        const Vector4 &p = point(scene, a), &q = point(scene, b);
        return MakeVector4(p.X - q.X, p.Y - q.Y, p.Z - q.Z, p.W - q.W);
    };
    const auto dot = [](const Vector4 &a, const Vector4 &b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z + a.W * b.W; };
    for (int f = 0; f < scene.faces.size(); ++f) {
        const std::span<const int> face = scene.faces[f];
        const QString name = QString("face %1").arg(f + 1);
        if (face.size() < 3)
            return name + QString(" has %1 points").arg(face.size());
        if (std::set<int>(face.begin(), face.end()).size() != face.size())
            return name + " names a point twice";
        for (size_t i = 0; i < face.size(); ++i) {
            const int a = face[i], b = face[(i + 1) % face.size()];
            if (a < 1 || a > n)
                return name + QString(" names point %1").arg(a);
            if (!lines.count({std::min(a, b), std::max(a, b)}))
                return name + QString(": no line %1-%2").arg(a).arg(b);
        }
        if (!planar)
            continue;
        // Each further point adds no volume to the first three: the Gram
        // determinant of the three differences is 0.
        const Vector4 u = difference(face[1], face[0]), v = difference(face[2], face[0]);
        for (size_t i = 3; i < face.size(); ++i) {
            const Vector4 w = difference(face[i], face[0]);
            const double uu = dot(u, u), uv = dot(u, v), uw = dot(u, w), vv = dot(v, v), vw = dot(v, w), ww = dot(w, w);
            const double volume = uu * (vv * ww - vw * vw) - uv * (uv * ww - vw * uw) + uw * (uv * vw - vv * uw);
            if (std::abs(volume) > 1e-9 * uu * vv * ww)
                return name + QString(": point %1 is off the plane of the first three").arg(face[i]);
        }
    }
    return {};
}

// Empty when every cell names faces in range, none twice, and is closed:
// each edge of its faces is an edge of exactly two of them. With
// `twoCellsAFace` each face also lies in exactly two cells, as the faces of
// the boundary of a 4-polytope do.
inline QString cellFault(const SceneGeometry &scene, bool twoCellsAFace)
{
    std::vector<int> cellsOfFace(static_cast<size_t>(scene.faces.size()), 0);
    for (int c = 0; c < scene.cells.size(); ++c) {
        const std::span<const int> cell = scene.cells[c];
        const QString name = QString("cell %1").arg(c + 1);
        if (std::set<int>(cell.begin(), cell.end()).size() != cell.size())
            return name + " names a face twice";
        std::map<std::pair<int, int>, int> edges;
        for (const int f : cell) {
            if (f < 1 || f > scene.faces.size())
                return name + QString(" names face %1").arg(f);
            ++Item(cellsOfFace, f - 1);
            const std::span<const int> face = scene.faces[f - 1];
            for (size_t i = 0; i < face.size(); ++i) {
                const int a = face[i], b = face[(i + 1) % face.size()];
                ++edges[{std::min(a, b), std::max(a, b)}];
            }
        }
        for (const auto &[edge, faces] : edges)
            if (faces != 2)
                return name + QString(" is open: edge %1-%2 lies in %3 of its faces")
                                  .arg(edge.first)
                                  .arg(edge.second)
                                  .arg(faces);
    }
    for (size_t f = 0; twoCellsAFace && f < cellsOfFace.size(); ++f)
        if (cellsOfFace[f] != 2)
            return QString("face %1 lies in %2 cells").arg(f + 1).arg(cellsOfFace[f]);
    return {};
}

// V - E + F - C: 0 for the boundary of a convex 4-polytope.
inline long long eulerSum(const SceneGeometry &scene)
{
    return static_cast<long long>(scene.points.size()) - static_cast<long long>(scene.lines.size()) +
           scene.faces.size() - scene.cells.size();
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
