// The cross-section against shapes known by hand: the tesseract across W, across
// a long diagonal and near a vertex, the 16-cell, the 24-cell and the 600-cell
// vertex first, the 5-cell; the cuts that other programs get wrong (through
// vertices, along an edge, in a face, a cell lying in the hyperplane, only
// touching); and closure of turned polytopes at many depths.

#include "core/CrossSection.h"
#include "core/SceneMotion.h"
#include "scene/SceneGeometry.h"
#include "scene/generate/SceneGenerators.h"
#include "scene/generate/UniformPolychora.h"

#include <QtTest>

#include <cmath>
#include <map>
#include <random>
#include <set>

using namespace quadralis;

namespace {

// The scene of a generator ("tesseract", "duoprism 5 7", a uniform
// polychoron's name) in the start view.
GlobalVariables sceneOf(const QString &request)
{
    std::vector<std::string> words;
    for (const QString &w : request.split(' '))
        words.push_back(w.toStdString());
    GlobalVariables gv;
    SetViewStartValues(gv);
    FillScene(gv, *GenerateNamedScene(words).scene);
    ResetRotation(gv);
    return gv;
}

// The matrix whose rows are `rows` (each made of unit length): it takes a
// point to its coordinates along them.
Matrix4 rowsOf(std::array<Vector4, 4> rows)
{
    Matrix4 m = ZeroMatrix();
    for (int r = 0; r < 4; ++r) {
        const Vector4 &v = rows[static_cast<size_t>(r)];
        const double length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z + v.W * v.W);
        m(r, 0) = v.X / length;
        m(r, 1) = v.Y / length;
        m(r, 2) = v.Z / length;
        m(r, 3) = v.W / length;
    }
    return m;
}

// A turn that takes the long diagonal (1, 1, 1, 1) onto W: the tesseract
// vertex first along W.
Matrix4 vertexFirst()
{
    return rowsOf({Vector4{1, -1, 1, -1}, Vector4{1, 1, -1, -1}, Vector4{1, -1, -1, 1}, Vector4{1, 1, 1, 1}});
}

double distance(const Vector4 &a, const Vector4 &b)
{
    return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) + (a.Z - b.Z) * (a.Z - b.Z) +
                     (a.W - b.W) * (a.W - b.W));
}

struct Counts {
    int points, edges, faces;
    friend bool operator==(const Counts &, const Counts &) = default;
};

Counts countsOf(const CrossSection &s)
{
    return {int(s.points.size()), int(s.edges.size()), s.faces.size()};
}

// Empty when the section is a closed polyhedron: each face's sides are
// edges, each edge the side of exactly two faces, V - E + F = 2.
QString closureFault(const CrossSection &s)
{
    std::map<std::pair<int, int>, int> sides;
    for (const auto &e : s.edges)
        sides[e] = 0;
    for (int f = 0; f < s.faces.size(); ++f) {
        const std::span<const int> face = s.faces[f];
        for (size_t i = 0; i < face.size(); ++i) {
            const int a = face[i], b = face[(i + 1) % face.size()];
            const auto it = sides.find({std::min(a, b), std::max(a, b)});
            if (it == sides.end())
                return QString("face %1's side %2-%3 is no edge").arg(f).arg(a).arg(b);
            ++it->second;
        }
    }
    for (const auto &[edge, faces] : sides)
        if (faces != 2)
            return QString("edge %1-%2 is the side of %3 faces").arg(edge.first).arg(edge.second).arg(faces);
    const long long euler = static_cast<long long>(s.points.size()) - static_cast<long long>(s.edges.size()) +
                            s.faces.size();
    if (euler != 2)
        return QString("V - E + F = %1").arg(euler);
    return {};
}

// Every edge of the section one length, within 1e-9.
bool edgesOfLength(const CrossSection &s, double length)
{
    for (const auto &[a, b] : s.edges)
        if (std::abs(distance(s.points[size_t(a)], s.points[size_t(b)]) - length) > 1e-9)
            return false;
    return !s.edges.empty();
}

// The section's points as a set of rounded places, to compare with a set known by hand.
std::set<std::array<long long, 4>> placesOf(const std::vector<Vector4> &points)
{
    std::set<std::array<long long, 4>> places;
    for (const Vector4 &p : points)
        places.insert({std::llround(p.X * 1e6), std::llround(p.Y * 1e6), std::llround(p.Z * 1e6),
                       std::llround(p.W * 1e6)});
    return places;
}

}  // namespace

Q_DECLARE_METATYPE(Counts)

class tst_CrossSection : public QObject {
    Q_OBJECT
private slots:
    void knownShapes_data();
    void knownShapes();
    void tesseractAcrossWIsItsCube();
    void pointsLieOnTheHyperplane();
    void sectionCoordinates();
    void turnedPolytopesClose_data();
    void turnedPolytopesClose();
    void facesWithoutCellsGiveSegments();
    void scenesWithoutFacesHaveNoSection();
    void cutterForgetsTheLastCut();
};

void tst_CrossSection::knownShapes_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("turn");  // "", "vertex-first", "XW 45", "edge up"
    QTest::addColumn<int>("axis");
    QTest::addColumn<double>("depth");
    QTest::addColumn<Counts>("counts");
    QTest::addColumn<double>("edge");  // 0: edges of several lengths
    const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
    // The tesseract vertex first: its vertices at W = -2, -1, 0, 1, 2 (1, 4, 6, 4, 1 of them).
    QTest::newRow("tesseract, centre, long diagonal: regular octahedron")
        << "tesseract" << "vertex-first" << 3 << 0.0 << Counts{6, 12, 8} << 2 * r2;
    QTest::newRow("tesseract near a vertex: regular tetrahedron")
        << "tesseract" << "vertex-first" << 3 << 1.5 << Counts{4, 6, 4} << r2;
    QTest::newRow("tesseract through four vertices: regular tetrahedron")
        << "tesseract" << "vertex-first" << 3 << 1.0 << Counts{4, 6, 4} << 2 * r2;
    QTest::newRow("tesseract between: truncated tetrahedron's kin")
        << "tesseract" << "vertex-first" << 3 << 0.5 << Counts{12, 18, 8} << 0.0;
    QTest::newRow("tesseract touched at a vertex") << "tesseract" << "vertex-first" << 3 << 2.0 << Counts{1, 0, 0} << 0.0;
    QTest::newRow("tesseract missed") << "tesseract" << "vertex-first" << 3 << 2.001 << Counts{0, 0, 0} << 0.0;
    QTest::newRow("tesseract across W: a cube") << "tesseract" << "" << 3 << 0.0 << Counts{8, 12, 6} << 2.0;
    QTest::newRow("tesseract across X: a cube") << "tesseract" << "" << 0 << 0.3 << Counts{8, 12, 6} << 2.0;
    QTest::newRow("tesseract at W = 1: the cell lying in it") << "tesseract" << "" << 3 << 1.0 << Counts{8, 12, 6} << 2.0;
    QTest::newRow("tesseract at W = -1 along Y") << "tesseract" << "" << 1 << -1.0 << Counts{8, 12, 6} << 2.0;
    // Turned 45 degrees in XW: W = (x + w) / sqrt 2; eight vertices at 0 with
    // edges in the hyperplane, a square face at sqrt 2.
    QTest::newRow("tesseract along its edges: a box") << "tesseract" << "XW 45" << 3 << 0.0 << Counts{8, 12, 6} << 0.0;
    QTest::newRow("tesseract touched in a face") << "tesseract" << "XW 45" << 3 << r2 << Counts{4, 4, 1} << 2.0;
    QTest::newRow("tesseract touched along an edge") << "tesseract" << "edge up" << 3 << r3 << Counts{2, 1, 0} << 2.0;
    // Its faces lie in W = 0: the section is made of them.
    QTest::newRow("16-cell across W: octahedron of its faces")
        << "16-cell" << "" << 3 << 0.0 << Counts{6, 12, 8} << 2 * r2;
    QTest::newRow("16-cell near a vertex: octahedron") << "16-cell" << "" << 3 << 1.0 << Counts{6, 12, 8} << r2;
    // The 24-cell has the vertex (0, 0, 0, 2): vertex first along W.
    QTest::newRow("24-cell at W = 1: cube") << "24-cell" << "" << 3 << 1.0 << Counts{8, 12, 6} << 2.0;
    QTest::newRow("24-cell at W = 0: rhombic dodecahedron") << "24-cell" << "" << 3 << 0.0 << Counts{14, 24, 12} << r3;
    QTest::newRow("24-cell near a vertex: cube") << "24-cell" << "" << 3 << 1.5 << Counts{8, 12, 6} << 1.0;
    // The 600-cell's vertex (0, 0, 0, 2); its twelve neighbours at W = golden ratio.
    QTest::newRow("600-cell near a vertex: icosahedron")
        << "600-cell" << "" << 3 << 1.8 << Counts{12, 30, 20} << 0.2 * 2 / ((1 + std::sqrt(5.0)) / 2) / (2 - (1 + std::sqrt(5.0)) / 2);
    // The 5-cell has one vertex at X = -2 and four at X = 1/2.
    QTest::newRow("5-cell across X: regular tetrahedron")
        << "5-cell" << "" << 0 << -0.75 << Counts{4, 6, 4} << std::sqrt(10.0) / 2;
    QTest::newRow("5-cell at its cell") << "5-cell" << "" << 0 << 0.5 << Counts{4, 6, 4} << std::sqrt(10.0);
}

void tst_CrossSection::knownShapes()
{
    QFETCH(QString, scene);
    QFETCH(QString, turn);
    QFETCH(int, axis);
    QFETCH(double, depth);
    QFETCH(Counts, counts);
    QFETCH(double, edge);
    GlobalVariables gv = sceneOf(scene);
    if (turn == "vertex-first")
        TransformAll(gv, vertexFirst());
    else if (turn == "XW 45")
        TransformAll(gv, rowsOf({Vector4{1, 0, 0, -1}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, Vector4{1, 0, 0, 1}}));
    else if (turn == "edge up")  // W = (x + y + w) / sqrt 3: highest along the edge x = y = w = 1
        TransformAll(gv, rowsOf({Vector4{1, -1, 0, 0}, Vector4{1, 1, 0, -2}, Vector4{0, 0, 1, 0}, Vector4{1, 1, 0, 1}}));
    SectionCutter cutter;
    const CrossSection &s = cutter.cut(gv, gv.Translation, SectionPlane{axis, depth});
    QCOMPARE(countsOf(s), counts);
    if (counts.faces > 1)
        QVERIFY2(closureFault(s).isEmpty(), qPrintable(closureFault(s)));
    if (edge > 0)
        QVERIFY2(edgesOfLength(s, edge), "the edges are not all of the length known by hand");
}

void tst_CrossSection::tesseractAcrossWIsItsCube()
{
    // The section's places are the cube's corners, and every face a square.
    GlobalVariables gv = sceneOf("tesseract");
    SectionCutter cutter;
    const CrossSection &s = cutter.cut(gv, gv.Translation, SectionPlane{3, 0.25});
    std::vector<Vector4> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vector4{i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0, 0.25});
    QCOMPARE(placesOf(s.points), placesOf(corners));
    for (int f = 0; f < s.faces.size(); ++f) {
        QCOMPARE(s.faces[f].size(), size_t(4));
        const Vector4 &a = s.points[size_t(s.faces[f][0])], &c = s.points[size_t(s.faces[f][2])];
        QVERIFY(std::abs(distance(a, c) - 2 * std::sqrt(2.0)) < 1e-12);  // opposite corners: in order around
    }

    // The 24-cell's middle: the cube's corners and the octahedron's (+-2 on X, Y, Z).
    GlobalVariables cell24 = sceneOf("24-cell");
    const CrossSection &r = cutter.cut(cell24, cell24.Translation, SectionPlane{3, 0});
    std::vector<Vector4> rhombic;
    for (int i = 0; i < 8; ++i)
        rhombic.push_back(Vector4{i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0, 0});
    for (const double c : {2.0, -2.0}) {
        rhombic.push_back(Vector4{c, 0, 0, 0});
        rhombic.push_back(Vector4{0, c, 0, 0});
        rhombic.push_back(Vector4{0, 0, c, 0});
    }
    QCOMPARE(placesOf(r.points), placesOf(rhombic));
}

void tst_CrossSection::pointsLieOnTheHyperplane()
{
    // After turns and a translation: every point at depth along the axis.
    GlobalVariables gv = sceneOf("24-cell");
    RotateAll(gv, 0, 3, 31);
    RotateAll(gv, 1, 2, 17);
    const Vector4 translation{0.25, -0.5, 0.125, 0.375};
    SectionCutter cutter;
    for (const int axis : {0, 1, 2, 3}) {
        const CrossSection &s = cutter.cut(gv, translation, SectionPlane{axis, 0.6});
        QVERIFY(!s.faces.empty());
        for (const Vector4 &p : s.points) {
            const double moved[] = {p.X + translation.X, p.Y + translation.Y, p.Z + translation.Z, p.W + translation.W};
            QVERIFY(std::abs(moved[axis] - 0.6) < 1e-12);
        }
        QVERIFY2(closureFault(s).isEmpty(), qPrintable(closureFault(s)));
    }
}

void tst_CrossSection::sectionCoordinates()
{
    const Vector4 p{1, 2, 3, 4}, t{10, 20, 30, 40};
    QCOMPARE(SectionCoordinates(p, t, 3), (Vector4{11, 22, 33, 0}));
    QCOMPARE(SectionCoordinates(p, t, 0), (Vector4{22, 33, 44, 0}));
    QCOMPARE(SectionCoordinates(p, t, 1), (Vector4{11, 33, 44, 0}));
    QCOMPARE(SectionCoordinates(p, t, 2), (Vector4{11, 22, 44, 0}));
}

void tst_CrossSection::turnedPolytopesClose_data()
{
    QTest::addColumn<QString>("scene");
    for (const char *name : {"5-cell", "tesseract", "16-cell", "24-cell", "600-cell", "120-cell", "snub-24-cell",
                             "grand-antiprism", "omnitruncated-5-cell", "runcinated-tesseract", "duoprism 5 7"})
        QTest::newRow(name) << QString(name);
}

void tst_CrossSection::turnedPolytopesClose()
{
    // Turned at random (a fixed seed) and cut along each axis at many depths:
    // wherever the hyperplane meets the inside, a closed polyhedron.
    QFETCH(QString, scene);
    GlobalVariables gv = sceneOf(scene);
    std::mt19937 random(22);
    std::uniform_real_distribution<double> angle(0, 360);
    for (int turn = 0; turn < 3; ++turn) {
        for (int plane = 0; plane < 6; ++plane) {
            const int axes[6][2] = {{0, 1}, {1, 2}, {0, 2}, {0, 3}, {1, 3}, {2, 3}};
            RotateAll(gv, axes[plane][0], axes[plane][1], angle(random));
        }
        SectionCutter cutter;
        for (const int axis : {0, 3})
            for (double depth = -1.9; depth < 1.95; depth += 0.1) {
                const CrossSection &s = cutter.cut(gv, gv.Translation, SectionPlane{axis, depth});
                if (s.faces.size() < 4)
                    continue;  // outside, or touching
                QVERIFY2(closureFault(s).isEmpty(),
                         qPrintable(QString("turn %1, axis %2, depth %3: %4").arg(turn).arg(axis).arg(depth).arg(closureFault(s))));
            }
    }
}

void tst_CrossSection::facesWithoutCellsGiveSegments()
{
    // The Clifford torus has faces and no cells: segments, no polygons. At
    // W = 0 its squares cross in a ring of segments.
    GlobalVariables gv = sceneOf("clifford-torus 8 6");
    SectionCutter cutter;
    const CrossSection &s = cutter.cut(gv, gv.Translation, SectionPlane{3, 0.1});
    QVERIFY(!s.edges.empty());
    QCOMPARE(s.faces.size(), 0);
    std::map<int, int> degree;
    for (const auto &[a, b] : s.edges) {
        ++degree[a];
        ++degree[b];
    }
    for (const auto &[point, lines] : degree)
        QCOMPARE(lines, 2);  // closed curves
}

void tst_CrossSection::scenesWithoutFacesHaveNoSection()
{
    GlobalVariables gv;
    SceneGeometry square;
    square.points = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {-1, 0, 0, -1}, {1, 0, 0, -1}};
    square.lines = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
    FillScene(gv, square);
    ResetRotation(gv);
    SectionCutter cutter;
    QCOMPARE(countsOf(cutter.cut(gv, gv.Translation, SectionPlane{3, 0})), (Counts{0, 0, 0}));
}

void tst_CrossSection::cutterForgetsTheLastCut()
{
    // One cutter, two scenes and two planes in turn: each cut as if alone.
    GlobalVariables tesseract = sceneOf("tesseract"), cell600 = sceneOf("600-cell");
    SectionCutter cutter, fresh;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(countsOf(cutter.cut(cell600, cell600.Translation, SectionPlane{3, 1.8})), (Counts{12, 30, 20}));
        QCOMPARE(countsOf(cutter.cut(tesseract, tesseract.Translation, SectionPlane{3, 0})), (Counts{8, 12, 6}));
    }
    const CrossSection &again = cutter.cut(cell600, cell600.Translation, SectionPlane{0, 0.3});
    const CrossSection &alone = fresh.cut(cell600, cell600.Translation, SectionPlane{0, 0.3});
    QCOMPARE(again.points, alone.points);
    QCOMPARE(again.edges, alone.edges);
    QCOMPARE(again.faces, alone.faces);
}

QTEST_GUILESS_MAIN(tst_CrossSection)
#include "tst_cross_section.moc"
