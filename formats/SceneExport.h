#pragma once
// Writing a loaded scene in foreign formats, through one table of writers:
// nSKEL and 4OFF (the scene itself), Wavefront OBJ (its 3D shadow in the
// view's projection, or its cross-section) and STL (its cross-section).

#include "core/GlobalVariables.h"
#include "core/ViewState.h"
#include "scene/SceneWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace quadralis {

// What a writer writes, and what had to be left out to make it.
struct ExportScene {
    SceneGeometry geometry;
    // For each of geometry.lines, the points its polyline passes through
    // after its first end; empty for a straight line (or for all of them).
    struct Bends {
        std::vector<Vector4> points;
        bool short_ = false;  // the polyline ends at the last of them, short of the line's second end
    };
    std::vector<Bends> bends{};
    int pointsLeftOut = 0;
    int linesLeftOut = 0;
};

// The loaded scene of `gv`: Points 1..NumPoints, and every line whose two
// ends (rounded as LinePointIndex does) name points 1..NumPoints; the other
// lines are left out.
ExportScene LoadedScene(const GlobalVariables &gv);

// The loaded scene with its faces and cells, as 4OFF holds it: Points
// 1..NumPoints, the faces and cells, and the lines that are edges of a face
// (4OFF has no other lines: the rest are left out).
ExportScene FacedScene(const GlobalVariables &gv);

// The shadow the view's first projection stage casts in 3D: each of
// RotatedPoints 1..NumPoints through ProjectPoint's 4D-to-3D stage in the
// projection of `view` (moved by its translation, then, in perspective,
// collapsed along W towards the camera at its ZoomW; orthographic, W
// dropped; stereographic, from the pole; W = 0). A point that does not reach
// the shadow is left out with its lines, as the renderer leaves it out; so is
// a line that names no point. The points are numbered again in order. In a
// projection with CurvedLines each line's polyline follows the shadow of its
// LineCurve within kShadowTolerance scene units, with at most kShadowPieces
// pieces, and ends where the curve reaches the pole (a line that reaches it
// at once is left out).
ExportScene ShadowScene(const GlobalVariables &gv, const ViewState &view);
inline constexpr double kShadowTolerance = 1e-3;
inline constexpr int kShadowPieces = 256;

// The cross-section of the view (view.Section's plane) as a solid: its
// points in the section's own coordinates (SectionCoordinates, W = 0), its
// edges as lines, its polygons as faces, each turned so that its normal
// points away from the middle of the solid.
ExportScene SectionScene(const GlobalVariables &gv, const ViewState &view);

// What a writer does with the cross-section (--slice).
enum class SliceUse {
    None,      // never takes it
    Optional,  // writes it in place of its usual scene
    Needed,    // writes only it
};

struct SceneWriterInfo {
    const char *name;     // what --format takes: "skel"
    const char *summary;  // one line for usage texts
    bool viewed;          // whether the view (turns, translation, zoom) shapes what is written
    SliceUse slice;
    ExportScene (*scene)(const GlobalVariables &gv, const ViewState &view);
    // The file's text; scene.geometry.description is its first comment.
    std::string (*write)(const ExportScene &scene);
};

const std::vector<SceneWriterInfo> &SceneWriters();
// "exported 16 points and 32 lines as obj; 1 point and 4 lines left out";
// faces and cells named when the scene written holds any ("exported 16
// points, 32 lines, 24 faces and 8 cells as 4off"); with bends, "(the lines
// through 900 more vertices)" after the format.
std::string ExportSummary(const ExportScene &scene, const SceneWriterInfo &writer);
// The writer named `name`, nullptr for none.
const SceneWriterInfo *FindSceneWriter(std::string_view name);
// The scene of `gv` in `view` as the file text of `writer`, or, for no
// writer, as ".4d" text of the scene itself (as skel writes it: the points as
// loaded); its first comment says it was exported from `source`, the second
// that `madeBy` wrote it.
std::string ExportText(const GlobalVariables &gv, const ViewState &view, const SceneWriterInfo *writer,
                       const std::string &source, const std::string &madeBy);

// "skel|4off|obj|stl".
std::string SceneWriterNames();

// nSKEL 4: the points, then each line as a polyline of two vertices; LF line breaks.
std::string WriteSkelText(const SceneGeometry &scene);
// 4OFF: "4OFF", the counts V F E C (E the faces' distinct edges), the points
// X Y Z W, each face as its vertex count and vertex numbers from 0, each cell
// as its face count and face numbers from 0; LF line breaks.
std::string WriteFourOffText(const SceneGeometry &scene);
// Wavefront OBJ: "v X Y Z" a point (W is not written), then the points of
// the bends in the order of their lines, "f A B C ..." a face and "l A B" a
// line that is no face's side ("l A ... B" through its bends, without B when
// it ends short); LF line breaks.
std::string WriteObjText(const ExportScene &scene);
std::string WriteObjText(const SceneGeometry &scene);  // without bends
// ASCII STL: each face as a fan of triangles from its first point, with the
// face's unit normal; the description names the solid. Lines and points
// outside faces are not written.
std::string WriteStlText(const SceneGeometry &scene);

// `text` fit for a comment line: each control character (CR and LF among
// them, which would end the comment) becomes '?'.
std::string OneLineComment(std::string_view text);

}  // namespace quadralis
