// The Wythoff construction behind 'generate wythoff DIAGRAM' and the named
// uniform polychora: the published counts, the shape of every named member
// and of every finite linear diagram, congruence with the regular and
// duoprism generators and between two names of one polytope, the snub
// 24-cell and the grand antiprism as parts of the 600-cell, the
// de-duplication tolerance, and the refusals.

#include "geometry/Item.h"
#include "scene/SceneLoader.h"
#include "scene/generate/PointIndex.h"
#include "scene/generate/SceneGenerators.h"
#include "scene/generate/UniformPolychora.h"
#include "tests/support/SceneChecks.h"
#include "tests/support/TempDir.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <map>
#include <set>

using namespace quadralis;

namespace {

constexpr int kOrders[] = {2, 3, 4, 5};

// The linear Coxeter groups of rank 2 to 4 (a run of branches of order 3 or
// more between two "2" branches): every dihedral group, the rank-3 groups
// A3, B3 and H3, the rank-4 groups A4, B4, F4 and H4.
bool finiteRun(const std::vector<int> &run)
{
    static const std::set<std::vector<int>> finite = {{3, 3}, {3, 4}, {4, 3}, {3, 5}, {5, 3},
                                                      {3, 3, 3}, {4, 3, 3}, {3, 3, 4}, {3, 4, 3}, {5, 3, 3}, {3, 3, 5}};
    return run.size() <= 1 || finite.count(run) > 0;
}

bool finiteGroup(const BranchOrders &orders)
{
    std::vector<int> run;
    for (const int order : orders) {
        if (order == 2) {
            if (!finiteRun(run))
                return false;
            run.clear();
        } else {
            run.push_back(order);
        }
    }
    return finiteRun(run);
}

// The infinite ones whose mirrors tile Euclidean space: the square tiling
// [4,4] with a separate mirror, and the cubic honeycomb [4,3,4].
bool euclideanGroup(const BranchOrders &orders)
{
    return orders == BranchOrders{4, 4, 2} || orders == BranchOrders{2, 4, 4} || orders == BranchOrders{4, 3, 4};
}

// The dimension of a diagram's figure: the nodes of the parts that a
// 2-branch separates and that hold a ringed node (a part without one has its
// mirrors through every vertex, so the figure lies in them). Diagrams of a
// full-dimensional polytope give 4.
int figureDimension(const QString &diagram)
{
    int dimension = 0, part = 0;
    bool ringed = false;
    for (int i = 0; i < 4; ++i) {
        ++part;
        ringed = ringed || diagram[2 * i] == 'x';
        if (i == 3 || diagram[2 * i + 1] == '2') {
            dimension += ringed ? part : 0;
            part = 0;
            ringed = false;
        }
    }
    return dimension;
}

QString diagramOf(int rings, const BranchOrders &orders)
{
    QString text;
    for (int i = 0; i < 4; ++i) {
        text += (rings >> i & 1) ? 'x' : 'o';
        if (i < 3)
            text += QString::number(Item(orders, i));
    }
    return text;
}

// Every diagram of a finite group with at least one ringed node.
std::vector<QString> finiteDiagrams()
{
    std::vector<QString> diagrams;
    for (const int a : kOrders)
        for (const int b : kOrders)
            for (const int c : kOrders) {
                if (!finiteGroup({a, b, c}))
                    continue;
                for (int rings = 1; rings < 16; ++rings)
                    diagrams.push_back(diagramOf(rings, {a, b, c}));
            }
    return diagrams;
}

SceneGeometry memberScene(const QString &name)
{
    return UniformPolychoronScene(*FindUniformPolychoron(name.toStdString()));
}

std::optional<SceneGeometry> wythoffScene(const QString &diagram)
{
    return GenerateNamedScene({"wythoff", diagram.toStdString()}).scene;
}

// "wythoff D", "member NAME", "regular NAME" or "duoprism P Q".
std::optional<SceneGeometry> build(const QString &request)
{
    const QStringList w = request.split(' ');
    if (w[0] == "wythoff")
        return wythoffScene(w[1]);
    if (w[0] == "member")
        return memberScene(w[1]);
    if (w[0] == "regular")
        return MakeRegularPolytope(w[1].toStdString());
    return MakeDuoprism(w[1].toInt(), w[2].toInt());
}

Vector4 times(const std::array<double, 16> &m, const Vector4 &p)
{
    return MakeVector4(m[0] * p.X + m[1] * p.Y + m[2] * p.Z + m[3] * p.W, m[4] * p.X + m[5] * p.Y + m[6] * p.Z + m[7] * p.W,
                       m[8] * p.X + m[9] * p.Y + m[10] * p.Z + m[11] * p.W,
                       m[12] * p.X + m[13] * p.Y + m[14] * p.Z + m[15] * p.W);
}

std::array<double, 4> coordinates(const Vector4 &v) { return {v.X, v.Y, v.Z, v.W}; }

double dot(const Vector4 &a, const Vector4 &b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z + a.W * b.W; }

// The linear map taking the columns of `from` to those of `to`: to * from^-1,
// by Gauss-Jordan elimination on the transposed system. nullopt when
// `from` is singular.
std::optional<std::array<double, 16>> mapBetween(const std::array<Vector4, 4> &from, const std::array<Vector4, 4> &to)
{
    // Solve from^T X = to^T; then the map is X^T.
    std::array<std::array<double, 8>, 4> m{};
    for (size_t r = 0; r < 4; ++r) {
        const auto f = coordinates(from[r]), t = coordinates(to[r]);
        for (size_t c = 0; c < 4; ++c) {
            m[r][c] = f[c];
            m[r][4 + c] = t[c];
        }
    }
    for (size_t c = 0; c < 4; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < 4; ++r)
            if (std::abs(m[r][c]) > std::abs(m[pivot][c]))
                pivot = r;
        if (std::abs(m[pivot][c]) < 1e-9)
            return std::nullopt;
        std::swap(m[pivot], m[c]);
        for (size_t r = 0; r < 4; ++r) {
            if (r == c)
                continue;
            const double f = m[r][c] / m[c][c];
            for (size_t k = 0; k < 8; ++k)
                m[r][k] -= f * m[c][k];
        }
    }
    std::array<double, 16> map{};
    for (size_t r = 0; r < 4; ++r)
        for (size_t c = 0; c < 4; ++c)
            map[4 * c + r] = m[r][4 + c] / m[r][r];
    return map;
}

// The number of the point of `scene` at p (1e-9 in every coordinate), or 0.
int numberAt(const SceneGeometry &scene, const Vector4 &p)
{
    for (int i = 1; i <= static_cast<int>(scene.points.size()); ++i) {
        const Vector4 &q = point(scene, i);
        if (std::abs(q.X - p.X) <= 1e-9 && std::abs(q.Y - p.Y) <= 1e-9 && std::abs(q.Z - p.Z) <= 1e-9 &&
            std::abs(q.W - p.W) <= 1e-9)
            return i;
    }
    return 0;
}

// The determinant of the points' products (0 when they are dependent), by
// elimination; the matrix is positive semi-definite, so a pivot near 0 ends it.
double gramDeterminant(const std::vector<Vector4> &points)
{
    const size_t n = points.size();
    std::vector<std::vector<double>> g(n, std::vector<double>(n));
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c)
            g[r][c] = dot(points[r], points[c]);
    double det = 1;
    for (size_t c = 0; c < n; ++c) {
        if (g[c][c] < 1e-9)
            return 0;
        det *= g[c][c];
        for (size_t r = c + 1; r < n; ++r) {
            const double f = g[r][c] / g[c][c];
            for (size_t k = c; k < n; ++k)
                g[r][k] -= f * g[c][k];
        }
    }
    return det;
}

// Point numbers of b, one for each point of a (first entry unused), under an
// orthogonal map that takes every point of a to a point of b and every line
// of a to a line of b; nullopt when there is none. b must be
// vertex-transitive (every uniform polytope is), so a's point 1 may go to
// b's point 1. The map is fixed by point 1 and three neighbours that span
// 4-space with it; their images are tried among b's points at the same
// distances.
std::optional<std::vector<int>> embedding(const SceneGeometry &a, const SceneGeometry &b)
{
    std::vector<int> frame{1};
    for (const auto &[from, to] : a.lines) {
        if (frame.size() == 4)
            break;
        if (from != 1)
            continue;
        frame.push_back(to);
        std::vector<Vector4> chosen;
        for (const int number : frame)
            chosen.push_back(point(a, number));
        const double det = gramDeterminant(chosen);
        if (std::abs(det) < 1e-9)
            frame.pop_back();
    }
    if (frame.size() < 4)
        return std::nullopt;

    std::set<std::pair<int, int>> bLines;
    for (const auto &[from, to] : b.lines)
        bLines.insert({std::min(from, to), std::max(from, to)});
    const auto sameDistance = [&](int ai, int aj, int bi, int bj) {
        return near(distance(point(a, ai), point(a, aj)), distance(point(b, bi), point(b, bj)), 1e-9);
    };
    const int nb = static_cast<int>(b.points.size());
    std::array<int, 4> image{1, 0, 0, 0};
    for (image[1] = 1; image[1] <= nb; ++image[1]) {
        if (!sameDistance(frame[0], frame[1], 1, image[1]))
            continue;
        for (image[2] = 1; image[2] <= nb; ++image[2]) {
            if (!sameDistance(frame[0], frame[2], 1, image[2]) || !sameDistance(frame[1], frame[2], image[1], image[2]))
                continue;
            for (image[3] = 1; image[3] <= nb; ++image[3]) {
                if (!sameDistance(frame[0], frame[3], 1, image[3]) ||
                    !sameDistance(frame[1], frame[3], image[1], image[3]) ||
                    !sameDistance(frame[2], frame[3], image[2], image[3]))
                    continue;
                std::array<Vector4, 4> from{}, to{};
                for (size_t k = 0; k < 4; ++k) {
                    from[k] = point(a, frame[k]);
                    to[k] = point(b, image[k]);
                }
                const std::optional<std::array<double, 16>> map = mapBetween(from, to);
                if (!map)
                    continue;
                std::vector<int> numbers(a.points.size() + 1, 0);
                bool all = true;
                for (int i = 1; all && i <= static_cast<int>(a.points.size()); ++i)
                    all = (Item(numbers, i) = numberAt(b, times(*map, point(a, i)))) > 0;
                for (auto it = a.lines.begin(); all && it != a.lines.end(); ++it) {
                    const int p = Item(numbers, it->first), q = Item(numbers, it->second);
                    all = bLines.count({std::min(p, q), std::max(p, q)}) > 0;
                }
                if (all)
                    return numbers;
            }
        }
    }
    return std::nullopt;
}

// The smallest distance between two points of the scene (a sweep along X).
double smallestSeparation(const SceneGeometry &scene)
{
    std::vector<Vector4> p = scene.points;
    std::sort(p.begin(), p.end(), [](const Vector4 &u, const Vector4 &v) { return u.X < v.X; });
    double best = INFINITY;
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = i + 1; j < p.size() && p[j].X - p[i].X < best; ++j)
            best = std::min(best, distance(p[i], p[j]));
    return best;
}

}  // namespace

class tst_Wythoff : public QObject {
    Q_OBJECT
private slots:
    void publishedCounts_data();
    void publishedCounts();
    void uniformShape_data();
    void uniformShape();
    void fullDimensionalDiagrams();
    void finiteGroupsOnly();
    void congruent_data();
    void congruent();
    void snubIsSixHundredCellLessTwentyFourCell();
    void grandAntiprismIsSixHundredCellLessTwoDecagons();
    void pointIndexTolerance_data();
    void pointIndexTolerance();
    void pointIndexKeepsNearbyPoints();
    void namedScenes();
    void refusals_data();
    void refusals();
    void largestLoads();
};

void tst_Wythoff::publishedCounts_data()
{
    // Vertex, edge, face and cell counts of the convex uniform polychora as
    // published: the regular ones in H. S. M. Coxeter, "Regular Polytopes"
    // (3rd ed., 1973), Table I; all of them in the tables of the convex
    // uniform 4-polytopes in the English Wikipedia's "Uniform 4-polytope" and
    // its family lists ("List of A4 polytopes", "... B4 ...", "... F4 ...",
    // "... H4 ..."), "Snub 24-cell" and "Grand antiprism" (cells, faces,
    // edges, vertices of each).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("diagram");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("edges");
    QTest::addColumn<int>("faces");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("index");  // in the list
    int index = 0;
    const auto row = [&index](const char *name, const char *diagram, int vertices, int edges, int faces, int cells) {
        QTest::newRow(name) << name << diagram << vertices << edges << faces << cells << index++;
    };
    row("5-cell", "x3o3o3o", 5, 10, 10, 5);
    row("rectified-5-cell", "o3x3o3o", 10, 30, 30, 10);
    row("truncated-5-cell", "x3x3o3o", 20, 40, 30, 10);
    row("cantellated-5-cell", "x3o3x3o", 30, 90, 80, 20);
    row("runcinated-5-cell", "x3o3o3x", 20, 60, 70, 30);
    row("bitruncated-5-cell", "o3x3x3o", 30, 60, 40, 10);
    row("cantitruncated-5-cell", "x3x3x3o", 60, 120, 80, 20);
    row("runcitruncated-5-cell", "x3x3o3x", 60, 150, 120, 30);
    row("omnitruncated-5-cell", "x3x3x3x", 120, 240, 150, 30);

    row("tesseract", "x4o3o3o", 16, 32, 24, 8);
    row("rectified-tesseract", "o4x3o3o", 32, 96, 88, 24);
    row("rectified-16-cell", "o4o3x3o", 24, 96, 96, 24);
    row("16-cell", "o4o3o3x", 8, 24, 32, 16);
    row("truncated-tesseract", "x4x3o3o", 64, 128, 88, 24);
    row("cantellated-tesseract", "x4o3x3o", 96, 288, 248, 56);
    row("runcinated-tesseract", "x4o3o3x", 64, 192, 208, 80);
    row("bitruncated-tesseract", "o4x3x3o", 96, 192, 120, 24);
    row("truncated-16-cell", "o4o3x3x", 48, 120, 96, 24);
    row("cantellated-16-cell", "o4x3o3x", 96, 288, 240, 48);
    row("cantitruncated-tesseract", "x4x3x3o", 192, 384, 248, 56);
    row("runcitruncated-tesseract", "x4x3o3x", 192, 480, 368, 80);
    row("runcitruncated-16-cell", "x4o3x3x", 192, 480, 368, 80);
    row("cantitruncated-16-cell", "o4x3x3x", 192, 384, 240, 48);
    row("omnitruncated-tesseract", "x4x3x3x", 384, 768, 464, 80);

    row("24-cell", "x3o4o3o", 24, 96, 96, 24);
    row("rectified-24-cell", "o3x4o3o", 96, 288, 240, 48);
    row("truncated-24-cell", "x3x4o3o", 192, 384, 240, 48);
    row("cantellated-24-cell", "x3o4x3o", 288, 864, 720, 144);
    row("runcinated-24-cell", "x3o4o3x", 144, 576, 672, 240);
    row("bitruncated-24-cell", "o3x4x3o", 288, 576, 336, 48);
    row("cantitruncated-24-cell", "x3x4x3o", 576, 1152, 720, 144);
    row("runcitruncated-24-cell", "x3x4o3x", 576, 1440, 1104, 240);
    row("omnitruncated-24-cell", "x3x4x3x", 1152, 2304, 1392, 240);

    row("120-cell", "x5o3o3o", 600, 1200, 720, 120);
    row("rectified-120-cell", "o5x3o3o", 1200, 3600, 3120, 720);
    row("rectified-600-cell", "o5o3x3o", 720, 3600, 3600, 720);
    row("600-cell", "o5o3o3x", 120, 720, 1200, 600);
    row("truncated-120-cell", "x5x3o3o", 2400, 4800, 3120, 720);
    row("cantellated-120-cell", "x5o3x3o", 3600, 10800, 9120, 1920);
    row("runcinated-120-cell", "x5o3o3x", 2400, 7200, 7440, 2640);
    row("bitruncated-120-cell", "o5x3x3o", 3600, 7200, 4320, 720);
    row("truncated-600-cell", "o5o3x3x", 1440, 4320, 3600, 720);
    row("cantellated-600-cell", "o5x3o3x", 3600, 10800, 8640, 1440);
    row("cantitruncated-120-cell", "x5x3x3o", 7200, 14400, 9120, 1920);
    row("runcitruncated-120-cell", "x5x3o3x", 7200, 18000, 13440, 2640);
    row("runcitruncated-600-cell", "x5o3x3x", 7200, 18000, 13440, 2640);
    row("cantitruncated-600-cell", "o5x3x3x", 7200, 14400, 8640, 1440);
    row("omnitruncated-120-cell", "x5x3x3x", 14400, 28800, 17040, 2640);

    row("snub-24-cell", "s3s4o3o", 96, 432, 480, 144);
    row("grand-antiprism", "", 100, 500, 720, 320);
}

void tst_Wythoff::publishedCounts()
{
    QFETCH(QString, name);
    QFETCH(QString, diagram);
    QFETCH(int, vertices);
    QFETCH(int, edges);
    QFETCH(int, faces);
    QFETCH(int, cells);
    QFETCH(int, index);
    // The table names every member, in the list's order.
    QVERIFY(index < int(UniformPolychora().size()));
    const UniformPolychoron *member = &Item(UniformPolychora(), index);
    QCOMPARE(QString(member->name), name);
    if (name == "grand-antiprism")
        QCOMPARE(index + 1, int(UniformPolychora().size()));
    QCOMPARE(FindUniformPolychoron(name.toStdString()), member);
    QCOMPARE(QString(member->diagram), diagram);
    const Polychoron made = MakeUniformPolychoron(*member);
    QCOMPARE(int(made.vertices.size()), vertices);
    QCOMPARE(int(made.edges.size()), edges);
    QCOMPARE(made.faces.size(), faces);
    QCOMPARE(made.cells.size(), cells);
    // The six regular ones by name come from their own generators: the same counts.
    if (const std::optional<SceneGeometry> regular = MakeRegularPolytope(name.toStdString())) {
        QCOMPARE(int(regular->points.size()), vertices);
        QCOMPARE(int(regular->lines.size()), edges);
        QCOMPARE(regular->faces.size(), faces);
        QCOMPARE(regular->cells.size(), cells);
        QVERIFY2(faceFault(*regular).isEmpty(), qPrintable(faceFault(*regular)));
        QVERIFY2(cellFault(*regular, true).isEmpty(), qPrintable(cellFault(*regular, true)));
    }
}

void tst_Wythoff::uniformShape_data()
{
    QTest::addColumn<QString>("name");     // a member, or empty
    QTest::addColumn<QString>("diagram");  // for 'generate wythoff'
    for (const UniformPolychoron &m : UniformPolychora())
        QTest::newRow(m.name) << QString(m.name) << QString();
    for (const QString &d : finiteDiagrams())
        QTest::newRow(qPrintable("wythoff " + d)) << QString() << d;
}

void tst_Wythoff::uniformShape()
{
    QFETCH(QString, name);
    QFETCH(QString, diagram);
    const std::optional<SceneGeometry> made = name.isEmpty() ? wythoffScene(diagram) : memberScene(name);
    QVERIFY(made);
    const SceneGeometry &scene = *made;
    QVERIFY2(lineFault(scene).isEmpty(), qPrintable(lineFault(scene)));
    QVERIFY(!scene.lines.empty());
    QVERIFY(int(scene.points.size()) <= kMaxSceneCount && int(scene.lines.size()) <= kMaxSceneCount);

    Vector4 sum;
    for (int i = 1; i <= int(scene.points.size()); ++i) {
        const Vector4 &p = point(scene, i);
        QVERIFY2(near(length(p), 2), qPrintable(QString("point %1 at radius %2").arg(i).arg(length(p), 0, 'g', 17)));
        sum = MakeVector4(sum.X + p.X, sum.Y + p.Y, sum.Z + p.Z, sum.W + p.W);
    }
    QVERIFY2(length(sum) / double(scene.points.size()) < 1e-9, "the centroid is not the origin");

    const double edge = lineLength(scene, scene.lines.front());
    for (const auto &line : scene.lines)
        QVERIFY2(near(lineLength(scene, line), edge, 1e-9),
                 qPrintable(QString("%1-%2: %3 not %4").arg(line.first).arg(line.second).arg(lineLength(scene, line), 0, 'g', 17).arg(edge, 0, 'g', 17)));
    const std::map<int, int> d = degrees(scene);
    for (const auto &[number, degree] : d)
        QVERIFY2(degree == d.begin()->second, qPrintable(QString("point %1 has %2 lines, point 1 %3").arg(number).arg(degree).arg(d.begin()->second)));

    // Each vertex written once: no two nearer than an edge, and an edge far
    // above the de-duplication tolerance.
    QVERIFY2(smallestSeparation(scene) >= edge * (1 - 1e-9), qPrintable(QString::number(smallestSeparation(scene))));
    QVERIFY2(edge > 0.05, qPrintable(QString::number(edge)));

    const std::string stated = std::to_string(scene.points.size()) + " vertices, " + std::to_string(scene.lines.size()) +
                               " edges; centred on the origin, circumradius 2, edge length " + GeneralForm(edge);
    QVERIFY2(scene.description.find(stated) != std::string::npos, scene.description.c_str());
    const std::string command = name.isEmpty() ? "wythoff " + diagram.toStdString() : name.toStdString();
    const QString fault = readBackFault(scene, WriteSceneText(scene, "generate " + command));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Faces: planar cycles of lines, all of one edge length (so regular
    // polygons); and the Euler characteristic of the figure's boundary.
    QVERIFY2(faceFault(scene).isEmpty(), qPrintable(faceFault(scene)));
    const long long v = static_cast<long long>(scene.points.size()), e = static_cast<long long>(scene.lines.size());
    const int f = scene.faces.size(), c = scene.cells.size();
    switch (name.isEmpty() ? figureDimension(diagram) : 4) {
    case 4:  // V - E + F - C = 0, each face in two cells, every cell closed
        QVERIFY2(cellFault(scene, true).isEmpty(), qPrintable(cellFault(scene, true)));
        QCOMPARE(eulerSum(scene), 0LL);
        break;
    case 3:  // a polyhedron, its own one cell: V - E + F = 2
        QCOMPARE(c, 1);
        QCOMPARE(int(scene.cells[0].size()), f);
        QVERIFY2(cellFault(scene, false).isEmpty(), qPrintable(cellFault(scene, false)));
        QCOMPARE(v - e + f, 2LL);
        break;
    case 2:  // a polygon, its own one face: V = E
        QCOMPARE(v, e);
        QCOMPARE(f, 1);
        QCOMPARE(int(scene.faces[0].size()), int(v));
        QCOMPARE(c, 0);
        break;
    default:  // a segment
        QCOMPARE(v, 2LL);
        QCOMPARE(e, 1LL);
        QCOMPARE(f, 0);
        QCOMPARE(c, 0);
    }
}

void tst_Wythoff::fullDimensionalDiagrams()
{
    // Of the 525 finite diagrams (35 branch triples, 15 ringings each), 269
    // have a ringed node in every part a 2-branch separates; the other 256
    // make polyhedra, polygons and segments.
    int full = 0, lower = 0;
    std::map<int, int> byDimension;
    for (const QString &d : finiteDiagrams()) {
        const int dimension = figureDimension(d);
        (dimension == 4 ? full : lower) += 1;
        ++byDimension[dimension];
    }
    QCOMPARE(full, 269);
    QCOMPARE(lower, 256);
    QCOMPARE(byDimension, (std::map<int, int>{{1, 32}, {2, 96}, {3, 128}, {4, 269}}));
}

void tst_Wythoff::finiteGroupsOnly()
{
    // Every branch triple: made when its group is finite, otherwise refused
    // with the kind of space it tiles.
    int made = 0;
    for (const int a : kOrders)
        for (const int b : kOrders)
            for (const int c : kOrders) {
                const QString d = diagramOf(0b1001, {a, b, c});
                const GenerateResult r = GenerateNamedScene({"wythoff", d.toStdString()});
                QVERIFY2(bool(r.scene) == finiteGroup({a, b, c}), qPrintable(d + ": " + QString::fromStdString(r.error)));
                if (r.scene) {
                    ++made;
                    continue;
                }
                const QString space = euclideanGroup({a, b, c}) ? "Euclidean" : "hyperbolic";
                QCOMPARE(QString::fromStdString(r.error),
                         "diagram '" + d + "' has an infinite reflection group: it tiles " + space +
                             " space, it is no polytope");
            }
    QCOMPARE(made, 35);  // 1 + 9 + 19 + 6 triples with no, one, two or three branches of 3 or more
}

void tst_Wythoff::congruent_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("5-cell") << "wythoff x3o3o3o" << "regular 5-cell";
    QTest::newRow("5-cell reversed") << "wythoff o3o3o3x" << "regular 5-cell";
    QTest::newRow("tesseract") << "wythoff x4o3o3o" << "regular tesseract";
    QTest::newRow("tesseract reversed") << "wythoff o3o3o4x" << "regular tesseract";
    QTest::newRow("tesseract as four segments") << "wythoff x2x2x2x" << "regular tesseract";
    QTest::newRow("tesseract as two squares") << "wythoff x4o2x4o" << "regular tesseract";
    QTest::newRow("16-cell") << "wythoff o4o3o3x" << "regular 16-cell";
    QTest::newRow("16-cell reversed") << "wythoff x3o3o4o" << "regular 16-cell";
    QTest::newRow("24-cell") << "wythoff x3o4o3o" << "regular 24-cell";
    QTest::newRow("24-cell reversed") << "wythoff o3o4o3x" << "regular 24-cell";
    QTest::newRow("24-cell as rectified 16-cell") << "member rectified-16-cell" << "regular 24-cell";
    QTest::newRow("120-cell") << "wythoff x5o3o3o" << "regular 120-cell";
    QTest::newRow("600-cell") << "wythoff o5o3o3x" << "regular 600-cell";
    QTest::newRow("600-cell reversed") << "wythoff x3o3o5o" << "regular 600-cell";
    QTest::newRow("rectified 24-cell as cantellated 16-cell") << "member cantellated-16-cell" << "member rectified-24-cell";
    QTest::newRow("truncated 24-cell as cantitruncated 16-cell") << "member cantitruncated-16-cell" << "member truncated-24-cell";
    QTest::newRow("truncated tesseract reversed") << "wythoff o3o3x4x" << "member truncated-tesseract";
    QTest::newRow("3,5-duoprism") << "wythoff x3o2x5o" << "duoprism 3 5";
    QTest::newRow("5,5-duoprism") << "wythoff o5x2x5o" << "duoprism 5 5";
}

void tst_Wythoff::congruent()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    const std::optional<SceneGeometry> sa = build(a), sb = build(b);
    QVERIFY(sa && sb);
    QCOMPARE(sa->points.size(), sb->points.size());
    QCOMPARE(sa->lines.size(), sb->lines.size());
    QVERIFY(near(lineLength(*sa, sa->lines.front()), lineLength(*sb, sb->lines.front())));
    QVERIFY2(embedding(*sa, *sb), "no rotation takes one onto the other");
}

void tst_Wythoff::snubIsSixHundredCellLessTwentyFourCell()
{
    // The 600-cell's vertices less an inscribed 24-cell's, joined at the
    // smallest distance: the snub 24-cell by another route.
    const SceneGeometry cell600 = *MakeRegularPolytope("600-cell");
    const SceneGeometry cell24 = *MakeRegularPolytope("24-cell");
    SceneGeometry rest;
    for (const Vector4 &p : cell600.points)
        if (numberAt(cell24, p) == 0)
            rest.points.push_back(p);
    rest.lines = EdgesAtMinimumDistance(rest.points);
    QCOMPARE(int(rest.points.size()), 96);
    QCOMPARE(int(rest.lines.size()), 432);

    const SceneGeometry snub = memberScene("snub-24-cell");
    QVERIFY(near(lineLength(snub, snub.lines.front()), lineLength(rest, rest.lines.front())));
    QVERIFY2(embedding(snub, rest), "no rotation takes the snub 24-cell onto the 600-cell less a 24-cell");
}

void tst_Wythoff::grandAntiprismIsSixHundredCellLessTwoDecagons()
{
    const SceneGeometry antiprism = memberScene("grand-antiprism");
    const SceneGeometry cell600 = *MakeRegularPolytope("600-cell");
    const std::optional<std::vector<int>> numbers = embedding(antiprism, cell600);
    QVERIFY2(numbers, "no rotation takes the grand antiprism into the 600-cell");

    // The 600-cell's 20 other vertices: two sets of 10, each in a plane, every
    // point of one orthogonal to every point of the other and to none of its own.
    std::vector<Vector4> rest;
    for (int i = 1; i <= int(cell600.points.size()); ++i)
        if (std::find(numbers->begin(), numbers->end(), i) == numbers->end())
            rest.push_back(point(cell600, i));
    QCOMPARE(int(rest.size()), 20);
    const Vector4 u = rest[0];
    std::vector<Vector4> first, second;
    for (const Vector4 &p : rest)
        (std::abs(dot(p, u)) < 1e-9 ? second : first).push_back(p);
    QCOMPARE(int(first.size()), 10);
    QCOMPARE(int(second.size()), 10);
    for (const std::vector<Vector4> *set : {&first, &second}) {
        const Vector4 &p0 = set->front();
        const Vector4 &p1 = Item(*set, 1);
        for (const Vector4 &p : *set) {
            for (const Vector4 &q : *set)
                QVERIFY(std::abs(dot(p, q)) > 1e-9);
            QCOMPARE(gramDeterminant({p0, p1, p}), 0.0);  // in the plane of p0 and p1
        }
    }
    for (const Vector4 &p : first)
        for (const Vector4 &q : second)
            QVERIFY(std::abs(dot(p, q)) < 1e-9);
}

void tst_Wythoff::pointIndexTolerance_data()
{
    QTest::addColumn<QList<double>>("stored");
    QTest::addColumn<QList<double>>("query");
    QTest::addColumn<bool>("found");
    const double t = PointIndex::kTolerance;
    const double edge = PointIndex::kCellSize / 2;  // where two cells meet
    QTest::newRow("same place") << QList<double>{1, -0.5, 0.25, 2} << QList<double>{1, -0.5, 0.25, 2} << true;
    QTest::newRow("0.9 tolerance off in X") << QList<double>{1, -0.5, 0.25, 2} << QList<double>{1 + 0.9 * t, -0.5, 0.25, 2} << true;
    QTest::newRow("1.1 tolerance off in X") << QList<double>{1, -0.5, 0.25, 2} << QList<double>{1 + 1.1 * t, -0.5, 0.25, 2} << false;
    QTest::newRow("0.9 tolerance off in W, below") << QList<double>{1, -0.5, 0.25, 2} << QList<double>{1, -0.5, 0.25, 2 - 0.9 * t} << true;
    QTest::newRow("1.1 tolerance off in W, below") << QList<double>{1, -0.5, 0.25, 2} << QList<double>{1, -0.5, 0.25, 2 - 1.1 * t} << false;
    QTest::newRow("0.9 tolerance off in every coordinate")
        << QList<double>{1, -0.5, 0.25, 2} << QList<double>{1 + 0.9 * t, -0.5 - 0.9 * t, 0.25 + 0.9 * t, 2 - 0.9 * t} << true;
    QTest::newRow("across a cell edge in Y")
        << QList<double>{0, edge - 0.4 * t, 0, 0} << QList<double>{0, edge + 0.4 * t, 0, 0} << true;
    QTest::newRow("across a cell edge the other way in Z")
        << QList<double>{0, 0, -edge + 0.4 * t, 0} << QList<double>{0, 0, -edge - 0.4 * t, 0} << true;
    QTest::newRow("across cell edges in all four coordinates")
        << QList<double>{edge - 0.4 * t, 3 * edge + 0.4 * t, -edge - 0.4 * t, edge - 0.4 * t}
        << QList<double>{edge + 0.4 * t, 3 * edge - 0.4 * t, -edge + 0.4 * t, edge + 0.4 * t} << true;
    QTest::newRow("rounding residue of a zero") << QList<double>{0, 0, 0, 2} << QList<double>{-2e-16, 3e-16, 0, 2} << true;
    QTest::newRow("a neighbouring cell, far off") << QList<double>{0, 0, 0, 0} << QList<double>{PointIndex::kCellSize, 0, 0, 0} << false;
}

void tst_Wythoff::pointIndexTolerance()
{
    QFETCH(QList<double>, stored);
    QFETCH(QList<double>, query);
    QFETCH(bool, found);
    PointIndex index;
    index.add({1.5, 1.5, 1.5, 1.5});  // another point, so a match has number 1
    index.add({stored[0], stored[1], stored[2], stored[3]});
    QCOMPARE(index.find({query[0], query[1], query[2], query[3]}), found ? 1 : -1);
}

void tst_Wythoff::pointIndexKeepsNearbyPoints()
{
    // Points a little over the tolerance apart in one cell stay two points.
    const double t = PointIndex::kTolerance;
    PointIndex index;
    QCOMPARE(index.add({0.1, 0.2, 0.3, 0.4}), 0);
    QCOMPARE(index.find({0.1 + 2 * t, 0.2, 0.3, 0.4}), -1);
    QCOMPARE(index.add({0.1 + 2 * t, 0.2, 0.3, 0.4}), 1);
    QCOMPARE(index.find({0.1, 0.2, 0.3, 0.4}), 0);
    QCOMPARE(index.find({0.1 + 2 * t, 0.2, 0.3, 0.4}), 1);
    QVERIFY(index.find({0.1 + t, 0.2, 0.3, 0.4}) >= 0);  // within the tolerance of both
    QCOMPARE(index.size(), 2);
}

void tst_Wythoff::namedScenes()
{
    // By name: the member's scene under its name; the six regular names stay
    // the regular generators'.
    for (const UniformPolychoron &m : UniformPolychora()) {
        const GenerateResult r = GenerateNamedScene({m.name});
        QVERIFY2(r.scene, m.name);
        QCOMPARE(r.command, std::string(m.name));
        const std::optional<SceneGeometry> regular = MakeRegularPolytope(m.name);
        const SceneGeometry expected = regular ? *regular : UniformPolychoronScene(m);
        QCOMPARE(r.scene->description, expected.description);
        QVERIFY(r.scene->points == expected.points);
        QVERIFY(r.scene->lines == expected.lines);
    }
    QCOMPARE(int(std::count_if(UniformPolychora().begin(), UniformPolychora().end(),
                               [](const UniformPolychoron &m) { return MakeRegularPolytope(m.name).has_value(); })),
             6);

    // A diagram in either direction is named after its member; others are not.
    const auto title = [](const char *diagram) {
        const std::string d = GenerateNamedScene({"wythoff", diagram}).scene->description;
        return QString::fromStdString(d.substr(0, d.find(':')));
    };
    QCOMPARE(title("x4x3o3o"), "Truncated tesseract (x4x3o3o)");
    QCOMPARE(title("o3o3x4x"), "Truncated tesseract (o3o3x4x)");
    QCOMPARE(title("x5x3x3x"), "Omnitruncated 120-cell (x5x3x3x)");
    QCOMPARE(title("x3o3o2x"), "Wythoff polytope x3o3o2x");
    QCOMPARE(GenerateNamedScene({"wythoff", "x3o3o2x"}).command, "wythoff x3o3o2x");
    QCOMPARE(int(GenerateNamedScene({"wythoff", "x3o3o2x"}).scene->points.size()), 8);  // tetrahedral prism
    QCOMPARE(int(GenerateNamedScene({"wythoff", "x3o3o2x"}).scene->lines.size()), 16);
    const std::string snub = memberScene("snub-24-cell").description;
    QVERIFY2(snub.starts_with("Snub 24-cell (s3s4o3o, the alternated truncated 24-cell with edges of one length): 96 vertices, 432 edges;"),
             snub.c_str());
}

void tst_Wythoff::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no diagram") << QStringList{"wythoff"} << "'wythoff DIAGRAM' takes 1 parameter, got 0";
    QTest::newRow("two diagrams") << QStringList{"wythoff", "x4o3o3o", "x3o3o3o"}
                                  << "'wythoff DIAGRAM' takes 1 parameter, got 2";
    QTest::newRow("cubic honeycomb") << QStringList{"wythoff", "x4o3o4o"}
                                     << "diagram 'x4o3o4o' has an infinite reflection group: it tiles Euclidean "
                                        "space, it is no polytope";
    QTest::newRow("hyperbolic") << QStringList{"wythoff", "x5o3o5o"}
                                << "diagram 'x5o3o5o' has an infinite reflection group: it tiles hyperbolic "
                                   "space, it is no polytope";
    QTest::newRow("no ringed node") << QStringList{"wythoff", "o4o3o3o"}
                                    << "diagram 'o4o3o3o' has no ringed node ('x'): it has no vertex off the mirrors";
    QTest::newRow("no ring, infinite") << QStringList{"wythoff", "o4o3o4o"}
                                       << "diagram 'o4o3o4o' has no ringed node ('x'): it has no vertex off the mirrors";
    QTest::newRow("bad node") << QStringList{"wythoff", "x4o3q3o"}
                              << "diagram 'x4o3q3o': 'q' at position 5 is not a node: 'x' (ringed) or 'o'";
    QTest::newRow("capital node") << QStringList{"wythoff", "X4o3o3o"}
                                  << "diagram 'X4o3o3o': 'X' at position 1 is not a node: 'x' (ringed) or 'o'";
    QTest::newRow("order 6") << QStringList{"wythoff", "x6o3o3o"}
                             << "diagram 'x6o3o3o': '6' at position 2 is not a branch: 2 (none), 3, 4 or 5";
    QTest::newRow("node for a branch") << QStringList{"wythoff", "x4o3oo3"}
                                       << "diagram 'x4o3oo3': 'o' at position 6 is not a branch: 2 (none), 3, 4 or 5";
    QTest::newRow("three nodes") << QStringList{"wythoff", "x4o3o"}
                                 << "diagram 'x4o3o' ends early: position 6 needs a branch: 2 (none), 3, 4 or 5";
    QTest::newRow("three nodes and a branch") << QStringList{"wythoff", "x4o3o3"}
                                              << "diagram 'x4o3o3' ends early: position 7 needs a node: 'x' (ringed) or 'o'";
    QTest::newRow("empty") << QStringList{"wythoff", ""}
                           << "diagram '' ends early: position 1 needs a node: 'x' (ringed) or 'o'";
    QTest::newRow("five nodes") << QStringList{"wythoff", "x4o3o3o3o"}
                                << "diagram 'x4o3o3o3o': position 8 is past the fourth node";
    QTest::newRow("a name with a parameter") << QStringList{"truncated-tesseract", "2"}
                                             << "'truncated-tesseract' takes 0 parameters, got 1";
    QTest::newRow("a name in capitals") << QStringList{"Snub-24-cell"} << "unknown scene 'Snub-24-cell'";
}

void tst_Wythoff::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    std::vector<std::string> words;
    for (const QString &w : args)
        words.push_back(w.toStdString());
    const GenerateResult r = GenerateNamedScene(words);
    QVERIFY(!r.scene);
    QCOMPARE(QString::fromStdString(r.error), message);
}

void tst_Wythoff::largestLoads()
{
    // The largest member fits the scene: the viewer's loader takes it whole.
    const GenerateResult r = GenerateNamedScene({"omnitruncated-120-cell"});
    QVERIFY(r.scene);
    FixtureDir dir;
    const std::string path = dir.write("omnitruncated-120-cell.4d", QByteArray::fromStdString(WriteSceneText(*r.scene, "generate " + r.command)));
    GlobalVariables gv;
    SetViewStartValues(gv);
    RecordingFrontend frontend;
    LoadSceneFile(gv, path, frontend);
    QCOMPARE(frontend.messages, std::vector<std::string>{});
    QVERIFY(gv.FileLoaded);
    QCOMPARE(int(gv.NumPoints), 14400);
    QCOMPARE(int(gv.NumLines), 28800);
}

QTEST_GUILESS_MAIN(tst_Wythoff)
#include "tst_wythoff.moc"
