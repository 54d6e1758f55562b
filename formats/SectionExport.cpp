// The cross-section as a solid for 3D programs and printers: its points in
// the section's own coordinates, its polygons turned outwards, as OBJ faces
// or STL triangles.

#include "formats/SceneExport.h"

#include "core/CrossSection.h"
#include "core/NumberText.h"
#include "formats/EdgeSet.h"
#include "formats/Wording.h"

#include <algorithm>
#include <cmath>

namespace quadralis {

namespace {

Vector4 minus(const Vector4 &a, const Vector4 &b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z, 0}; }

// The normal of a polygon of 3D points by Newell's sums: its length is twice
// the polygon's area, its direction the one its order turns around.
Vector4 newellNormal(const std::vector<Vector4> &points, std::span<const int> polygon)
{
    Vector4 n{};
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector4 &a = points[static_cast<size_t>(polygon[i])];
        const Vector4 &b = points[static_cast<size_t>(polygon[(i + 1) % polygon.size()])];
        n.X += (a.Y - b.Y) * (a.Z + b.Z);
        n.Y += (a.Z - b.Z) * (a.X + b.X);
        n.Z += (a.X - b.X) * (a.Y + b.Y);
    }
    return n;
}

Vector4 meanOf(const std::vector<Vector4> &points, std::span<const int> numbers)
{
    Vector4 sum{};
    for (const int i : numbers) {
        const Vector4 &p = points[static_cast<size_t>(i)];
        sum = {sum.X + p.X, sum.Y + p.Y, sum.Z + p.Z, 0};
    }
    const double n = static_cast<double>(numbers.size());
    return {sum.X / n, sum.Y / n, sum.Z / n, 0};
}

double dot(const Vector4 &a, const Vector4 &b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

}  // namespace

ExportScene SectionScene(const GlobalVariables &gv, const ViewState &view)
{
    SectionCutter cutter;
    const CrossSection &section = cutter.cut(gv, view.Translation, view.Section.Plane);
    ExportScene out;
    for (const Vector4 &p : section.points)
        out.geometry.points.push_back(SectionCoordinates(p, view.Translation, view.Section.Plane.axis));
    for (const auto &[a, b] : section.edges)
        out.geometry.lines.emplace_back(a + 1, b + 1);

    // Each polygon turned so that its normal points away from the middle of
    // the solid (convex: every polygon sees it on its inner side).
    std::vector<int> all(out.geometry.points.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    const Vector4 middle = all.empty() ? Vector4{} : meanOf(out.geometry.points, all);
    std::vector<int> face;
    for (int f = 0; f < section.faces.size(); ++f) {
        face.assign(section.faces[f].begin(), section.faces[f].end());
        const Vector4 outwards = minus(meanOf(out.geometry.points, face), middle);
        if (dot(newellNormal(out.geometry.points, face), outwards) < 0)
            std::reverse(face.begin(), face.end());
        for (int &number : face)
            ++number;
        out.geometry.faces.add(face);
    }
    return out;
}

std::string WriteStlText(const SceneGeometry &scene)
{
    // The description names the solid: STL has no comments.
    std::string text = "solid " + OneLineComment(scene.description) + '\n';
    const auto number = [](double v) { return GeneralForm(v); };
    std::vector<int> polygon;
    for (int f = 0; f < scene.faces.size(); ++f) {
        polygon.clear();
        for (const int p : scene.faces[f])
            polygon.push_back(p - 1);
        Vector4 n = newellNormal(scene.points, polygon);
        const double length = std::sqrt(dot(n, n));
        if (length > 0)
            n = {n.X / length, n.Y / length, n.Z / length, 0};
        // A fan from the first point: the polygons of a convex solid are convex.
        for (size_t i = 1; i + 1 < polygon.size(); ++i) {
            text += "  facet normal " + number(n.X) + ' ' + number(n.Y) + ' ' + number(n.Z) + "\n    outer loop\n";
            for (const int p : {polygon[0], polygon[i], polygon[i + 1]}) {
                const Vector4 &v = scene.points[static_cast<size_t>(p)];
                text += "      vertex " + number(v.X) + ' ' + number(v.Y) + ' ' + number(v.Z) + '\n';
            }
            text += "    endloop\n  endfacet\n";
        }
    }
    text += "endsolid\n";
    return text;
}

}  // namespace quadralis
