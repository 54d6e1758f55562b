/*
 * Picks the part of a loaded scene that a format can hold and passes it to that format's writer.
 * ExportText shows the whole path: a row of the writer table builds an ExportScene from the
 * globals and the view, the description is set on it, and the row's write function makes the text.
 * The scene builders here share keepLines, which translates old point numbers into new ones, and
 * they count what they drop so that ExportSummary can report it. Point numbers start at 1, and 0
 * stands for no point.
 */
#include "formats/SceneExport.h"

#include "formats/EdgeSet.h"
#include "geometry/CurveSubdivision.h"
#include "geometry/Item.h"
#include "formats/Wording.h"
#include "geometry/Projection.h"

#include <algorithm>

namespace quadralis {

namespace {

// A writer of the geometry alone.
template <std::string (*Write)(const SceneGeometry &)>
std::string geometryOf(const ExportScene &scene)
{
    // With the writer as a template argument, an instance is a plain function that fits the
    // table's write pointer. The bends and the left-out counts do not reach such a writer.
    return Write(scene.geometry);
}

// Names must stay distinct, since FindSceneWriter returns the first match, and the order here is
// the order SceneWriterNames lists them in.
const std::vector<SceneWriterInfo> kWriters = {
    {"skel", "nSKEL 4: every point, and every line as a polyline of two vertices", false, SliceUse::None,
     [](const GlobalVariables &gv, const ViewState &) { return LoadedScene(gv); }, geometryOf<WriteSkelText>},
    {"4off", "4OFF: every point, face and cell (the lines that are edges of faces)", false, SliceUse::None,
     [](const GlobalVariables &gv, const ViewState &) { return FacedScene(gv); }, geometryOf<WriteFourOffText>},
    {"obj",
     "Wavefront OBJ of the 3D shadow after the first projection stage (v X Y Z, l A B), or with --slice of the "
     "cross-section (v, f A B C ...)",
     true, SliceUse::Optional,
     [](const GlobalVariables &gv, const ViewState &view) {
         return view.Section.On ? SectionScene(gv, view) : ShadowScene(gv, view);
     },
     WriteObjText},
    {"stl", "ASCII STL of the cross-section (--slice), its faces as triangles", true, SliceUse::Needed,
     SectionScene, geometryOf<WriteStlText>},
};

// The point a line's end names, 1..numPoints, or 0 for none.
int namedPoint(double number, int numPoints)
{
    const std::optional<int> index = LinePointIndex(number);
    return index && *index >= 1 && *index <= numPoints ? *index : 0;
}

// The lines of `gv` between points that `renumbered` maps to a new number
// (0: left out), counting those left out.
void keepLines(const GlobalVariables &gv, const std::vector<int> &renumbered, ExportScene &out)
{
    for (int i = 1; i <= gv.NumLines; ++i) {
        const Vector4 &line = Item(gv.Lines, i);
        const int a = Item(renumbered, namedPoint(line.X, gv.NumPoints));
        const int b = Item(renumbered, namedPoint(line.Y, gv.NumPoints));
        if (a > 0 && b > 0)
            out.geometry.lines.emplace_back(a, b);
        else
            ++out.linesLeftOut;
    }
}

}  // namespace

ExportScene LoadedScene(const GlobalVariables &gv)
{
    ExportScene out;
    std::vector<int> renumbered(static_cast<size_t>(gv.NumPoints) + 1, 0);
    for (int i = 1; i <= gv.NumPoints; ++i) {
        out.geometry.points.push_back(Item(gv.Points, i));
        Item(renumbered, i) = i;
    }
    keepLines(gv, renumbered, out);
    return out;
}

ExportScene FacedScene(const GlobalVariables &gv)
{
    ExportScene out = LoadedScene(gv);
    out.geometry.faces = gv.Faces;
    out.geometry.cells = gv.Cells;
    EdgeSet faceEdges;
    for (int f = 0; f < gv.Faces.size(); ++f)
        faceEdges.addFace(gv.Faces[f]);
    std::vector<std::pair<int, int>> kept;
    // The count goes on from LoadedScene's, so it covers lines with a bad end as well as lines
    // that border no face.
    for (const auto &[a, b] : out.geometry.lines) {
        if (faceEdges.holds(a, b))
            kept.emplace_back(a, b);
        else
            ++out.linesLeftOut;
    }
    out.geometry.lines = std::move(kept);
    return out;
}

namespace {

// The points of the shadow of `curve` after `from`, up to `to`.
ExportScene::Bends shadowBends(const LineCurve &curve, const Vector4 &from, const Vector4 &to,
                               const Projection &projection)
{
    // Finds the sample between two neighbours by halving the curve itself and projecting the
    // result, not by averaging the two shadows; that is why a sample carries both its piece of
    // curve and its image. The parameter value is not needed for this. False means that the
    // halfway point has no shadow.
    auto eval = [&](double, const CurveImagePoint &near, const CurveImagePoint &far, CurveImagePoint &out) {
        out.curve = LineCurve::Halfway(near.curve, far.curve);
        ProjectedPoint projected;
        if (ProjectMovedPoint(out.curve.Moved(), projection, nullptr, projected) == ProjectionReach::Nothing)
            return false;
        out.image = projected.shadow;
        return true;
    };
    auto offChord = [](const CurveImagePoint &a, const CurveImagePoint &m, const CurveImagePoint &b) {
        return DistanceToSegment(m.image, a.image, b.image);
    };
    auto everywhere = [](const CurveImagePoint &, const CurveImagePoint &, const CurveImagePoint &) { return true; };
    CurveSubdivider<CurveImagePoint> subdivider;
    const std::vector<CurveSample<CurveImagePoint>> &samples = subdivider.Subdivide(
        CurveImagePoint{curve.Start(), from}, CurveImagePoint{curve.End(), to}, kShadowPieces, kShadowTolerance, eval,
        offChord, everywhere);
    ExportScene::Bends bends;
    bends.short_ = samples.back().t < 1;
    // Sample 0 is the line's first end and t = 1 its second; both are scene points already, so
    // just the samples between them become extra vertices.
    for (size_t k = 1; k < samples.size(); ++k)
        if (samples[k].t < 1)
            bends.points.push_back(samples[k].at.image);
    return bends;
}

}  // namespace

ExportScene ShadowScene(const GlobalVariables &gv, const ViewState &view)
{
    ExportScene out;
    std::vector<int> renumbered(static_cast<size_t>(gv.NumPoints) + 1, 0);
    std::vector<Vector4> moved(static_cast<size_t>(gv.NumPoints) + 1);
    const Projection projection = ProjectionOf(view);
    for (int i = 1; i <= gv.NumPoints; ++i) {
        ProjectedPoint projected;
        if (ProjectPoint(Item(gv.RotatedPoints, i), projection, nullptr, projected) == ProjectionReach::Nothing) {
            ++out.pointsLeftOut;
            continue;
        }
        out.geometry.points.push_back(projected.shadow);
        // The size after the push is the new number: if point 2 of 3 has no shadow, points 1 and 3
        // become 1 and 2.
        Item(renumbered, i) = static_cast<int>(out.geometry.points.size());
        Item(moved, i) = projected.moved;
    }
    keepLines(gv, renumbered, out);
    if (!CurvedLines(projection.mode))
        return out;
    // The kept lines' ends, by their new numbers, back to the moved points.
    std::vector<int> original(out.geometry.points.size() + 1, 0);
    // Inverts renumbered, because moved is indexed by the old numbers while the kept lines carry
    // the new ones. In the example above, original[2] is 3.
    for (int i = 1; i <= gv.NumPoints; ++i)
        if (Item(renumbered, i) > 0)
            Item(original, Item(renumbered, i)) = i;
    bool bent = false;
    std::vector<std::pair<int, int>> kept;
    for (const auto &[a, b] : out.geometry.lines) {
        const Vector4 &from = Item(moved, Item(original, a));
        const Vector4 &to = Item(moved, Item(original, b));
        const std::optional<LineCurve> curve = LineCurve::Between(from, to);
        ExportScene::Bends bends = curve ? shadowBends(*curve, Item(out.geometry.points, a - 1),
                                                       Item(out.geometry.points, b - 1), projection)
                                         : ExportScene::Bends{};
        if (bends.short_ && bends.points.empty()) {
            ++out.linesLeftOut;  // it reaches the pole at once: nothing of it is drawn
            continue;
        }
        bent = bent || !bends.points.empty() || bends.short_;
        kept.emplace_back(a, b);
        // A straight line gets an entry too, so that bends[i] belongs to lines[i]; this push and
        // the one into kept must stay together. If no line turns out bent, the list is cleared
        // below, which writers read as straight throughout.
        out.bends.push_back(std::move(bends));
    }
    out.geometry.lines = std::move(kept);
    if (!bent)
        out.bends.clear();
    return out;
}

const std::vector<SceneWriterInfo> &SceneWriters()
{
    return kWriters;
}

const SceneWriterInfo *FindSceneWriter(std::string_view name)
{
    const auto row = std::find_if(kWriters.begin(), kWriters.end(),
                                  [name](const SceneWriterInfo &w) { return name == w.name; });
    return row == kWriters.end() ? nullptr : &*row;
}

std::string SceneWriterNames()
{
    std::string names;
    for (const SceneWriterInfo &w : kWriters) {
        names += names.empty() ? "" : "|";
        names += w.name;
    }
    return names;
}

std::string ExportSummary(const ExportScene &scene, const SceneWriterInfo &writer)
{
    std::string text = "exported " + SceneCounts(scene.geometry) + " as " + writer.name;
    long long bendPoints = 0;
    for (const ExportScene::Bends &bends : scene.bends)
        bendPoints += static_cast<long long>(bends.points.size());
    if (bendPoints > 0)
        text += " (the lines through " + Counted(bendPoints, "more vertex", "more vertices") + ")";
    if (scene.pointsLeftOut > 0 || scene.linesLeftOut > 0)
        text += "; " + Counted(scene.pointsLeftOut, "point", "points") + " and " +
                Counted(scene.linesLeftOut, "line", "lines") + " left out";
    return text;
}

std::string OneLineComment(std::string_view text)
{
    std::string line(text);
    for (char &c : line) {
        // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative
        // there, compare below 0x20 and turn into '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return line;
}

std::string ExportText(const GlobalVariables &gv, const ViewState &view, const SceneWriterInfo *writer,
                       const std::string &source, const std::string &madeBy)
{
    ExportScene scene = writer ? writer->scene(gv, view) : LoadedScene(gv);
    // Set after the scene is built, so it replaces whatever description the builder left. A line
    // break in source becomes '?' and cannot end the comment early.
    scene.geometry.description = OneLineComment("Exported from " + source);
    return writer ? writer->write(scene) : WriteSceneTextMadeBy(scene.geometry, OneLineComment(madeBy));
}

}  // namespace quadralis
