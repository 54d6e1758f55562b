// The writers behind 'export': what of a loaded scene each writes, the exact
// nSKEL and OBJ texts, the shadow of the first perspective stage, and the
// round trip through the nSKEL reader.

#include "tests/support/PanelView.h"
#include "core/NumberText.h"
#include "formats/SceneExport.h"
#include "formats/SceneImport.h"
#include "geometry/MathProcs.h"
#include "render/Renderer.h"
#include "scene/generate/SceneGenerators.h"
#include "tests/render/SceneBuilder.h"
#include "tests/support/RecordingCanvas.h"

#include <QtTest>

#include <set>

using namespace quadralis;

using Lines = std::vector<std::pair<int, int>>;

class tst_Export : public QObject {
    Q_OBJECT
private slots:
    void writerTable();
    void loadedSceneLeavesOutLinesThatNameNoPoint();
    void skelText();
    void objText();
    void objTextWithFaces();
    void stlText();
    void objTextWithBends();
    void shadowOfTheOtherStages();
    void commentsStayOneLine();
    void shadowOfTheFirstStage();
    void shadowLeavesOutWhatFailsToProject();
    void shadowIsWhatTheRendererProjects();
    void skelReadsBack_data();
    void skelReadsBack();
    void fourOffText();
    void fourOffLeavesOutLinesOfNoFace();
    void fourOffReadsBack_data();
    void fourOffReadsBack();
};

namespace {

std::vector<int> listOf(std::span<const int> list) { return {list.begin(), list.end()}; }

}  // namespace

void tst_Export::writerTable()
{
    QCOMPARE(SceneWriterNames(), std::string("skel|4off|obj|stl"));
    // Each writer writes its format of what it is given.
    const SceneGeometry square{"x", {{1, 2, 3, 4}, {0, 0, 0, 0}}, {{1, 2}}, {}, {}};
    QCOMPARE(FindSceneWriter("skel")->write(ExportScene{square}), WriteSkelText(square));
    QVERIFY(!FindSceneWriter("skel")->viewed);
    QCOMPARE(FindSceneWriter("4off")->write(ExportScene{square}), WriteFourOffText(square));
    QVERIFY(!FindSceneWriter("4off")->viewed);
    QCOMPARE(FindSceneWriter("obj")->write(ExportScene{square}), WriteObjText(square));
    QVERIFY(FindSceneWriter("obj")->viewed);
    QVERIFY(FindSceneWriter("obj")->slice == SliceUse::Optional);
    QCOMPARE(FindSceneWriter("stl")->write(ExportScene{square}), WriteStlText(square));
    QVERIFY(FindSceneWriter("stl")->slice == SliceUse::Needed);
    QVERIFY(FindSceneWriter("skel")->slice == SliceUse::None);
    QCOMPARE(FindSceneWriter("png"), nullptr);
    QCOMPARE(FindSceneWriter("SKEL"), nullptr);
}

void tst_Export::loadedSceneLeavesOutLinesThatNameNoPoint()
{
    const GlobalVariables gv = MakeScene({{1, 2, 3, 4}, {5, 6, 7, 8}},
                                         {{1, 2}, {2, 1}, {0, 1}, {1, 3}, {2.5, 1}, {1, 1}, {-1, 2}, {1.5, 1e300}});
    const ExportScene scene = LoadedScene(gv);
    QCOMPARE(scene.geometry.points, (std::vector<Vector4>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
    // 2.5 names point 2, as the renderer rounds it; 0, 3, -1 and 1e300 name none.
    QCOMPARE(scene.geometry.lines, (Lines{{1, 2}, {2, 1}, {2, 1}, {1, 1}}));
    QCOMPARE(scene.linesLeftOut, 4);
    QCOMPARE(scene.pointsLeftOut, 0);
    QCOMPARE(ExportSummary(scene, *FindSceneWriter("skel")),
             std::string("exported 2 points and 4 lines as skel; 0 points and 4 lines left out"));
}

void tst_Export::skelText()
{
    SceneGeometry scene{"a test", {{1, -0.5, 0, 2.25}, {1e20, 0, 3.33333333333333, -1}}, {{1, 2}, {2, 2}}, {}, {}};
    QCOMPARE(WriteSkelText(scene), std::string("nSKEL 4\n"
                                               "# a test\n"
                                               "# 2 vertices X Y Z W, then 2 polylines of two vertices numbered "
                                               "from 0, one a line.\n"
                                               "2 2\n"
                                               "1 -0.5 0 2.25\n"
                                               "1E+20 0 3.33333333333333 -1\n"
                                               "2 0 1\n"
                                               "2 1 1\n"));
}

void tst_Export::objText()
{
    SceneGeometry scene{"a test", {{1, -0.5, 0, 2.25}, {0.125, 7, -3, 0}}, {{2, 1}}, {}, {}};
    QCOMPARE(WriteObjText(ExportScene{scene}), std::string("# a test\n"
                                              "# 2 vertices, 1 line.\n"
                                              "v 1 -0.5 0\n"
                                              "v 0.125 7 -3\n"
                                              "l 2 1\n"));
}

void tst_Export::objTextWithFaces()
{
    // A face's sides go with it; only a line that is no face's side stays an "l".
    SceneGeometry scene{"a test", {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {5, 5, 5, 0}}, {{1, 2}, {2, 3}, {3, 1}, {3, 4}},
                        {}, {}};
    scene.faces.add({1, 2, 3});
    QCOMPARE(WriteObjText(scene), std::string("# a test\n"
                                              "# 4 vertices, 1 face, 1 line.\n"
                                              "v 0 0 0\n"
                                              "v 1 0 0\n"
                                              "v 0 1 0\n"
                                              "v 5 5 5\n"
                                              "f 1 2 3\n"
                                              "l 3 4\n"));
}

void tst_Export::stlText()
{
    // A square as two triangles from its first point, with its unit normal.
    SceneGeometry scene{"a square", {{0, 0, 0, 0}, {2, 0, 0, 0}, {2, 2, 0, 0}, {0, 2, 0, 0}}, {}, {}, {}};
    scene.faces.add({1, 2, 3, 4});
    QCOMPARE(WriteStlText(scene), std::string("solid a square\n"
                                              "  facet normal 0 0 1\n"
                                              "    outer loop\n"
                                              "      vertex 0 0 0\n"
                                              "      vertex 2 0 0\n"
                                              "      vertex 2 2 0\n"
                                              "    endloop\n"
                                              "  endfacet\n"
                                              "  facet normal 0 0 1\n"
                                              "    outer loop\n"
                                              "      vertex 0 0 0\n"
                                              "      vertex 2 2 0\n"
                                              "      vertex 0 2 0\n"
                                              "    endloop\n"
                                              "  endfacet\n"
                                              "endsolid\n"));
}

// Bends are numbered after the points, in the order of their lines; a line
// that ends short has no second end.
void tst_Export::objTextWithBends()
{
    ExportScene scene{{"bent", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {{1, 2}, {2, 3}, {3, 1}}, {}, {}}};
    scene.bends = {{{{0.5, 0.5, 0, 0}, {0.25, 0.75, 0, 0}}, false}, {}, {{{0, 0, 2, 0}}, true}};
    QCOMPARE(WriteObjText(scene), std::string("# bent\n"
                                              "# 6 vertices, 3 lines.\n"
                                              "v 1 0 0\n"
                                              "v 0 1 0\n"
                                              "v 0 0 1\n"
                                              "v 0.5 0.5 0\n"
                                              "v 0.25 0.75 0\n"
                                              "v 0 0 2\n"
                                              "l 1 4 5 2\n"
                                              "l 2 3\n"
                                              "l 3 6\n"));
    QCOMPARE(ExportSummary(scene, *FindSceneWriter("obj")),
             std::string("exported 3 points and 3 lines as obj (the lines through 3 more vertices)"));
}

// Orthographic: W dropped; stereographic: from the pole, the lines bent along
// the shadows of their arcs within 1e-3, the pole's point left out.
void tst_Export::shadowOfTheOtherStages()
{
    GlobalVariables gv = MakeScene({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 0, 3}, {0.6, 0, 0, -0.8}},
                                   {{1, 2}, {2, 3}, {1, 4}});
    ViewState view = ViewOf(gv);
    view.ProjectionKind = ProjectionMode::Orthographic;
    ExportScene flat = ShadowScene(gv, view);
    QCOMPARE(flat.geometry.points,
             (std::vector<Vector4>{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 0, 0}, {0.6, 0, 0, 0}}));
    QVERIFY(flat.bends.empty());

    view.ProjectionKind = ProjectionMode::Stereographic;
    const ExportScene bent = ShadowScene(gv, view);
    QCOMPARE(bent.pointsLeftOut, 1);
    QCOMPARE(bent.linesLeftOut, 1);
    QCOMPARE(bent.geometry.lines, (Lines{{1, 2}, {1, 3}}));
    QCOMPARE(bent.bends.size(), size_t(2));
    // A quarter of the equator of radius 2: every bend on the circle, every chord within 1e-3 of it.
    const std::vector<Vector4> &quarter = bent.bends[0].points;
    QVERIFY(!bent.bends[0].short_);
    QVERIFY(quarter.size() >= 17);
    Vector4 previous{2, 0, 0, 0};
    for (size_t k = 0; k <= quarter.size(); ++k) {
        const Vector4 next = k < quarter.size() ? quarter[k] : Vector4{0, 2, 0, 0};
        QVERIFY(std::abs(std::hypot(next.X, next.Y) - 2) < 1e-12);
        const double middle = std::hypot((previous.X + next.X) / 2, (previous.Y + next.Y) / 2);
        QVERIFY(2 - middle <= kShadowTolerance);
        previous = next;
    }
    // (2, 0, 0, 0) to (0.6, 0, 0, -0.8) in the XW plane: the shadow of the
    // arc runs along X from 2 to 1/3, straight: its chord.
    QVERIFY(bent.bends[1].points.empty());
}

void tst_Export::commentsStayOneLine()
{
    QCOMPARE(OneLineComment("a\r\nb\tc\x7f d"), std::string("a??b?c? d"));
    SceneGeometry scene{"name\n[1,2,3,4]", {{0, 0, 0, 0}}, {}, {}, {}};
    const std::string skel = WriteSkelText(scene);
    QCOMPARE(skel.substr(0, skel.find('\n', 9) + 1), std::string("nSKEL 4\n# name?[1,2,3,4]\n"));
    const ImportResult back = ImportSceneText(skel);
    QVERIFY2(back.scene, back.error.c_str());
    QCOMPARE(back.scene->geometry.points, (std::vector<Vector4>{{0, 0, 0, 0}}));
}

void tst_Export::shadowOfTheFirstStage()
{
    GlobalVariables gv = MakeScene({{1, 1, 1, 1}, {0, 0, 0, 0}, {2, -4, 6, 3}}, {{1, 2}, {2, 3}});
    gv.RotatedPoints[3] = MakeVector4(2, -4, 6, -1);  // a turned point: the shadow is of the turned scene
    gv.Translation = MakeVector4(1, 0, 0, 1);
    gv.ZoomW = 3;
    const ExportScene scene = ShadowScene(gv, ViewOf(gv));
    // Translated first, then X, Y and Z times ZoomW / (W + ZoomW).
    QCOMPARE(scene.geometry.points, (std::vector<Vector4>{{1.2, 0.6, 0.6, 0}, {0.75, 0, 0, 0}, {3, -4, 6, 0}}));
    QCOMPARE(scene.geometry.lines, (Lines{{1, 2}, {2, 3}}));
    QCOMPARE(scene.pointsLeftOut, 0);
}

void tst_Export::shadowLeavesOutWhatFailsToProject()
{
    // At W = -ZoomW the collapse factor is 999999999, too much for 1e300.
    GlobalVariables gv = MakeScene({{1, 0, 0, 0}, {1e300, 0, 0, -5}, {0, 1, 0, 0}, {0, 0, 1, 0}},
                                   {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {4, 9}});
    const ExportScene scene = ShadowScene(gv, ViewOf(gv));
    QCOMPARE(scene.geometry.points.size(), size_t(3));
    QCOMPARE(scene.geometry.lines, (Lines{{2, 3}, {3, 1}}));  // the points renumbered after the gap
    QCOMPARE(scene.pointsLeftOut, 1);
    QCOMPARE(scene.linesLeftOut, 3);
    QCOMPARE(ExportSummary(scene, *FindSceneWriter("obj")),
             std::string("exported 3 points and 2 lines as obj; 1 point and 3 lines left out"));
}

void tst_Export::shadowIsWhatTheRendererProjects()
{
    const std::optional<SceneGeometry> polytope = MakeRegularPolytope("24-cell");
    QVERIFY(polytope);
    GlobalVariables gv = MakeScene(polytope->points);
    gv.Translation = MakeVector4(0.5, -0.25, 0.125, 0.75);
    gv.ZoomW = 4;
    gv.ZoomZ = 6;
    RecordingCanvas surface0, surface1;
    FrameRenderer(surface0, surface1).RenderScene(gv, PanelView(gv));
    const ExportScene scene = ShadowScene(gv, ViewOf(gv));
    QCOMPARE(scene.geometry.points.size(), polytope->points.size());
    for (int i = 1; i <= gv.NumPoints; ++i) {
        // The renderer's second stage on the shadow lands where the renderer drew the point.
        const Vector4 &shadow = scene.geometry.points[size_t(i - 1)];
        const double moved = gv.RotatedPoints[size_t(i)].Z + gv.Translation.Z;
        const std::optional<Vector4> screen = CollapseVector(shadow, 2, gv.ZoomZ, gv.ZoomZ + moved);
        QVERIFY(screen);
        QCOMPARE(screen->X, gv.ScreenPoints[size_t(i)].X);
        QCOMPARE(screen->Y, gv.ScreenPoints[size_t(i)].Y);
    }
}

void tst_Export::skelReadsBack_data()
{
    QTest::addColumn<QString>("polytope");
    QTest::newRow("5-cell") << "5-cell";
    QTest::newRow("tesseract") << "tesseract";
    QTest::newRow("600-cell") << "600-cell";
}

void tst_Export::skelReadsBack()
{
    QFETCH(QString, polytope);
    const std::optional<SceneGeometry> made = MakeRegularPolytope(polytope.toStdString());
    QVERIFY(made);
    SceneGeometry scene = *made;
    scene.points.push_back({1e-300, -123456789012345.0, 1.79769313486231e308, -0.1});
    scene.lines.emplace_back(static_cast<int>(scene.points.size()), 1);

    const ImportResult back = ImportSceneText(WriteSkelText(scene));
    QVERIFY2(back.scene, back.error.c_str());
    QCOMPARE(back.scene->format, std::string("nSKEL 4"));
    QCOMPARE(back.scene->geometry.lines, scene.lines);
    QCOMPARE(back.scene->geometry.points.size(), scene.points.size());
    for (size_t i = 0; i < scene.points.size(); ++i) {
        const Vector4 &a = scene.points[i];
        const Vector4 &b = back.scene->geometry.points[i];
        // Equal as the ".4d" writer and 'check' write them.
        for (const auto &[x, y] : {std::pair{a.X, b.X}, {a.Y, b.Y}, {a.Z, b.Z}, {a.W, b.W}})
            QCOMPARE(GeneralForm(y), GeneralForm(x));
    }
}

void tst_Export::fourOffText()
{
    // A tetrahedron in W = 1: its four triangles and the one cell they bound.
    SceneGeometry scene{"a test", {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1.5, 1}}, {}, {}, {}};
    scene.faces.add({1, 2, 3});
    scene.faces.add({1, 2, 4});
    scene.faces.add({2, 3, 4});
    scene.faces.add({1, 3, 4});
    scene.cells.add({1, 2, 3, 4});
    QCOMPARE(WriteFourOffText(scene), std::string("4OFF\n"
                                                  "# a test\n"
                                                  "# 4 vertices X Y Z W, then 4 faces and 1 cell, each its count "
                                                  "and then its vertex or face numbers from 0.\n"
                                                  "4 4 6 1\n"
                                                  "0 0 0 1\n"
                                                  "1 0 0 1\n"
                                                  "0 1 0 1\n"
                                                  "0 0 1.5 1\n"
                                                  "3 0 1 2\n"
                                                  "3 0 1 3\n"
                                                  "3 1 2 3\n"
                                                  "3 0 2 3\n"
                                                  "4 0 1 2 3\n"));
}

void tst_Export::fourOffLeavesOutLinesOfNoFace()
{
    // 4OFF holds a scene's lines only as the edges of its faces.
    GlobalVariables gv = MakeScene({{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
                                   {{2, 1}, {2, 3}, {1, 3}, {1, 4}, {4, 9}});
    gv.Faces.add({1, 2, 3});
    gv.Cells.add({1});
    const ExportScene scene = FacedScene(gv);
    QCOMPARE(scene.geometry.lines, (Lines{{2, 1}, {2, 3}, {1, 3}}));
    QCOMPARE(scene.linesLeftOut, 2);
    QCOMPARE(scene.geometry.faces, gv.Faces);
    QCOMPARE(scene.geometry.cells, gv.Cells);
    QCOMPARE(ExportSummary(scene, *FindSceneWriter("4off")),
             std::string("exported 4 points, 3 lines, 1 face and 1 cell as 4off; 0 points and 2 lines left out"));
}

void tst_Export::fourOffReadsBack_data()
{
    QTest::addColumn<QString>("polytope");
    QTest::newRow("5-cell") << "5-cell";
    QTest::newRow("tesseract") << "tesseract";
    QTest::newRow("600-cell") << "600-cell";
    QTest::newRow("duoprism 5 7") << "duoprism 5 7";
    QTest::newRow("snub 24-cell") << "snub-24-cell";
    QTest::newRow("3-sphere grid: faces, no cells") << "3-sphere 4";
}

void tst_Export::fourOffReadsBack()
{
    QFETCH(QString, polytope);
    std::vector<std::string> args;
    for (const QString &word : polytope.split(' '))
        args.push_back(word.toStdString());
    const GenerateResult made = GenerateNamedScene(args);
    QVERIFY(made.scene);
    const SceneGeometry &scene = *made.scene;
    QVERIFY(!scene.faces.empty());

    const ImportResult back = ImportSceneText(WriteFourOffText(scene));
    QVERIFY2(back.scene, back.error.c_str());
    QCOMPARE(back.scene->format, std::string("4OFF"));
    QCOMPARE(EdgeCountNote(*back.scene), std::string());
    const SceneGeometry &again = back.scene->geometry;
    QCOMPARE(again.faces, scene.faces);
    QCOMPARE(again.cells, scene.cells);
    QCOMPARE(again.points.size(), scene.points.size());
    for (size_t i = 0; i < scene.points.size(); ++i) {
        const Vector4 &a = scene.points[i], &b = again.points[i];
        for (const auto &[x, y] : {std::pair{a.X, b.X}, {a.Y, b.Y}, {a.Z, b.Z}, {a.W, b.W}})
            QCOMPARE(GeneralForm(y), GeneralForm(x));
    }
    // Every line of these scenes is an edge of a face: the faces give them all back.
    const auto unordered = [](const Lines &lines) {
        std::set<std::pair<int, int>> set;
        for (const auto &[a, b] : lines)
            set.emplace(std::min(a, b), std::max(a, b));
        return set;
    };
    QCOMPARE(unordered(again.lines), unordered(scene.lines));
    QCOMPARE(again.lines.size(), scene.lines.size());
    QCOMPARE(listOf(again.faces[0]), listOf(scene.faces[0]));
}

QTEST_GUILESS_MAIN(tst_Export)
#include "tst_export.moc"
