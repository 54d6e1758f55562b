// The scene generators of 'quadralis-cli generate': the regular polytopes'
// counts and shapes, the grids, the text read back by the real parser, and the
// command's refusals.

#include "geometry/Item.h"
#include "tests/support/CliRunner.h"
#include "core/NumberText.h"
#include "formats/SceneImport.h"
#include "tests/support/RecordingFrontend.h"
#include "tests/support/SceneChecks.h"
#include "scene/generate/SceneGenerators.h"
#include "scene/SceneLoader.h"
#include "scene/SceneParser.h"
#include "scene/generate/SphereGenerator.h"
#include "scene/generate/UniformPolychora.h"
#include "tests/support/TempDir.h"

#include <QtTest>

#include <cmath>
#include <map>
#include <set>

using namespace quadralis;

namespace {

// An unopenable file reads as an empty array, so a wrong path surfaces as a failed check on the
// text in the caller, not as an error here.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Turns a command line into the word list GenerateNamedScene takes: "duoprism 5 7" becomes the
// three words duoprism, 5 and 7. Runs of spaces give no empty words.
std::vector<std::string> words(const QString &command)
{
    std::vector<std::string> out;
    for (const QString &w : command.split(' ', Qt::SkipEmptyParts))
        out.push_back(w.toStdString());
    return out;
}

}  // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared,
// initTestCase first; a slot with the suffix _data fills the table whose rows the slot of the same
// name then fetches one by one. Half of the work is done on the library's functions directly, the
// rest on the built command, whose output is compared with what the library gives in this process.
// Each test makes its own scene and fixture directory, so no state passes between them.
class tst_Generate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void regularPolytope_data();
    void regularPolytope();
    void unknownPolytope();
    void duoprism_data();
    void duoprism();
    void cliffordTorus();
    void threeSphere_data();
    void threeSphere();
    void sphereIsTheCreatorsGrid_data();
    void sphereIsTheCreatorsGrid();
    void textReadBack_data();
    void textReadBack();
    void commandWritesScene();
    void shippedScenesLoad_data();
    void shippedScenesLoad();
    void commandRefuses_data();
    void commandRefuses();
    void extremeParametersReadBack_data();
    void extremeParametersReadBack();
    void wythoffCommand();
    void listNamesEveryMember();
    void fourOffFormat_data();
    void fourOffFormat();

};

void tst_Generate::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip all the other tests, so a missing executable
    // gives one message that names its path.
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
}

// The columns check one another: every edge has two ends, so edges are vertices times neighbours
// over 2, as in 600 * 4 / 2 = 1200 for the 120-cell and 120 * 12 / 2 = 720 for the 600-cell. The
// lengths hold only for circumradius 2; a tesseract with coordinates of 1 and -1 has length 2 and
// edge 2.
void tst_Generate::regularPolytope_data()
{
    const double golden = (1 + std::sqrt(5.0)) / 2;
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("edges");
    QTest::addColumn<int>("neighbours");
    QTest::addColumn<double>("edgeLength");  // at circumradius 2
    QTest::newRow("5-cell") << "5-cell" << 5 << 10 << 4 << std::sqrt(10.0);
    QTest::newRow("tesseract") << "tesseract" << 16 << 32 << 4 << 2.0;
    QTest::newRow("16-cell") << "16-cell" << 8 << 24 << 6 << 2 * std::sqrt(2.0);
    QTest::newRow("24-cell") << "24-cell" << 24 << 96 << 8 << 2.0;
    QTest::newRow("120-cell") << "120-cell" << 600 << 1200 << 4 << 2 / (golden * golden * std::sqrt(2.0));
    QTest::newRow("600-cell") << "600-cell" << 120 << 720 << 12 << 2 / golden;
}

// Pins the shape down without a table of coordinates: counts, equal distance from the origin,
// equal edges, equal degree, and no unjoined pair as close as an edge.
void tst_Generate::regularPolytope()
{
    QFETCH(QString, name);
    QFETCH(int, vertices);
    QFETCH(int, edges);
    QFETCH(int, neighbours);
    QFETCH(double, edgeLength);

    const std::optional<SceneGeometry> made = MakeRegularPolytope(name.toStdString());
    // The optional must be tested before it is dereferenced below; QVERIFY leaves the function
    // when it fails.
    QVERIFY(made);
    const SceneGeometry &scene = *made;
    QCOMPARE(int(scene.points.size()), vertices);
    QCOMPARE(int(scene.lines.size()), edges);
    QVERIFY2(lineFault(scene).isEmpty(), qPrintable(lineFault(scene)));

    Vector4 sum;
    for (const Vector4 &p : scene.points) {
        QVERIFY2(near(length(p), 2), qPrintable(QString::number(length(p), 'g', 17)));
        sum = MakeVector4(sum.X + p.X, sum.Y + p.Y, sum.Z + p.Z, sum.W + p.W);
    }
    // The vertices of a regular polytope centred on the origin cancel out, so only rounding may be
    // left in the sum. Equal lengths alone would not show this.
    QVERIFY2(length(sum) < 1e-9, "not centred on the origin");

    for (const auto &line : scene.lines)
        QVERIFY2(near(lineLength(scene, line), edgeLength),
                 qPrintable(QString("%1-%2: %3").arg(line.first).arg(line.second).arg(lineLength(scene, line), 0, 'g', 17)));
    for (const auto &[number, degree] : degrees(scene))
        QVERIFY2(degree == neighbours, qPrintable(QString("vertex %1 has %2 neighbours").arg(number).arg(degree)));

    // Every other pair lies farther apart than an edge.
    std::set<std::pair<int, int>> joined(scene.lines.begin(), scene.lines.end());
    // Points are numbered from 1, and each pair is looked up with the smaller number first, so the
    // lines must be stored that way round or a joined pair would be reported as missing. The slack
    // of 1e-6 of an edge keeps rounding from hiding a pair that lies exactly an edge apart. All
    // pairs are tried, 179700 of them for the 120-cell.
    for (int i = 1; i <= vertices; ++i)
        for (int j = i + 1; j <= vertices; ++j)
            if (!joined.count({i, j}) && distance(point(scene, i), point(scene, j)) <= edgeLength * (1 + 1e-6))
                QFAIL(qPrintable(QString("%1 and %2 lie an edge apart but are not joined").arg(i).arg(j)));

    // The description must carry the length in the notation of GeneralForm, so a change of number
    // format there has to be made in the generator's text too.
    const std::string stated = "circumradius 2, edge length " + GeneralForm(lineLength(scene, scene.lines.front()));
    QVERIFY2(scene.description.find(stated) != std::string::npos, scene.description.c_str());
}

// "duoprism" is a name that generate accepts, but with parameters and not as a regular polytope,
// so this lookup has to turn it down like an unknown or empty name.
void tst_Generate::unknownPolytope()
{
    QVERIFY(!MakeRegularPolytope("7-cell"));
    QVERIFY(!MakeRegularPolytope("duoprism"));
    QVERIFY(!MakeRegularPolytope(""));
}

// Equal and unequal sides are both covered: with P equal to Q a swap of the two polygons would go
// unnoticed in the counts, while 5,7 and 3,40 expose it.
void tst_Generate::duoprism_data()
{
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("q");
    QTest::newRow("3,3") << 3 << 3;
    QTest::newRow("4,4 (a tesseract)") << 4 << 4;
    QTest::newRow("5,7") << 5 << 7;
    QTest::newRow("3,40") << 3 << 40;
}

void tst_Generate::duoprism()
{
    QFETCH(int, p);
    QFETCH(int, q);
    const SceneGeometry scene = MakeDuoprism(p, q);
    QCOMPARE(int(scene.points.size()), p * q);
    // Each point has two neighbours along its p-gon and two along its q-gon, which makes 4 p q / 2
    // lines: 70 for 5 and 7.
    QCOMPARE(int(scene.lines.size()), 2 * p * q);
    QVERIFY2(lineFault(scene).isEmpty(), qPrintable(lineFault(scene)));
    for (const Vector4 &v : scene.points)
        QVERIFY(near(length(v), 2));
    // One length for all lines means that both polygons have the same side, whatever their numbers
    // of corners, so for P unlike Q their radii have to differ.
    const double edge = lineLength(scene, scene.lines.front());
    for (const auto &line : scene.lines)
        QVERIFY2(near(lineLength(scene, line), edge), qPrintable(QString("%1-%2").arg(line.first).arg(line.second)));
    for (const auto &[number, degree] : degrees(scene))
        QVERIFY2(degree == 4, qPrintable(QString("vertex %1 has %2 neighbours").arg(number).arg(degree)));
    // With four corners each, both polygons have radius sqrt(2), and the side is 2 * sqrt(2) *
    // sin(45 degrees) = 2.
    if (p == 4 && q == 4)
        QVERIFY(near(edge, 2));  // the tesseract's edge at circumradius 2
    // Each polygon is regular and lies in its own plane: the XY part of every
    // point has one radius, and so has the ZW part.
    const double rxy = std::hypot(scene.points[0].X, scene.points[0].Y);
    // The two radii are tied together by the circumradius: their squares add up to 4, so the ZW
    // radius follows from the XY one.
    for (const Vector4 &v : scene.points) {
        QVERIFY(near(std::hypot(v.X, v.Y), rxy));
        QVERIFY(near(std::hypot(v.Z, v.W), std::sqrt(4 - rxy * rxy)));
    }
    // The p q squares, the q-gon through each point of the p-gon and the
    // p-gon through each of the q-gon; the cells are the p q-gonal and the q
    // p-gonal prisms, closed, each face in two.
    QCOMPARE(scene.faces.size(), p * q + p + q);
    QCOMPARE(scene.cells.size(), p + q);
    // The faces come in a fixed order: the squares, then the p q-gons, then the q p-gons. For 5
    // and 7 the squares fill 0 to 34, index 35 is the first heptagon and index 40 the first
    // pentagon.
    QCOMPARE(int(scene.faces[p * q].size()), q);
    QCOMPARE(int(scene.faces[p * q + p].size()), p);
    QVERIFY2(faceFault(scene).isEmpty(), qPrintable(faceFault(scene)));
    QVERIFY2(cellFault(scene, true).isEmpty(), qPrintable(cellFault(scene, true)));
    // The counts cancel for any P and Q: points less lines plus faces less cells, for 5 and 7, is
    // 35 - 70 + 47 - 12 = 0.
    QCOMPARE(eulerSum(scene), 0LL);
}

// Uses different numbers of steps, 24 and 12, so that the two circles can be told apart by the
// length of their lines.
void tst_Generate::cliffordTorus()
{
    const SceneGeometry scene = MakeCliffordTorus(24, 12);
    QCOMPARE(int(scene.points.size()), 288);
    QCOMPARE(int(scene.lines.size()), 576);
    QVERIFY2(lineFault(scene).isEmpty(), qPrintable(lineFault(scene)));
    for (const Vector4 &v : scene.points) {
        // Both circles have radius sqrt(2), which puts every point at distance 2 from the origin.
        QVERIFY(near(v.X * v.X + v.Y * v.Y, 2));
        QVERIFY(near(v.Z * v.Z + v.W * v.W, 2));
    }
    for (const auto &[number, degree] : degrees(scene))
        QVERIFY2(degree == 4, qPrintable(QString("point %1 has %2 lines").arg(number).arg(degree)));
    // Two lengths only: the steps around the 24-point and the 12-point circles.
    const double shortStep = 2 * std::sqrt(2.0) * std::sin(kPi / 24);
    // A step around a circle of n points is the chord 2 r sin(pi / n). With r = sqrt(2) that is
    // about 0.369 for 24 points and 0.732 for 12.
    const double longStep = 2 * std::sqrt(2.0) * std::sin(kPi / 12);
    for (const auto &line : scene.lines) {
        const double d = lineLength(scene, line);
        QVERIFY2(near(d, shortStep) || near(d, longStep), qPrintable(QString::number(d)));
    }
    // Its faces are the grid's squares, a closed surface: each line the side
    // of two; no cells.
    QCOMPARE(scene.faces.size(), 288);
    QCOMPARE(scene.cells.size(), 0);
    QVERIFY2(faceFault(scene).isEmpty(), qPrintable(faceFault(scene)));
    // The smaller number goes first in the key, so the two faces at a line count towards the same
    // entry even if they run along it in opposite directions. The step modulo 4 closes each square
    // from its last corner to its first.
    std::map<std::pair<int, int>, int> sides;
    for (int f = 0; f < scene.faces.size(); ++f)
        for (size_t i = 0; i < 4; ++i) {
            const int a = scene.faces[f][i], b = scene.faces[f][(i + 1) % 4];
            ++sides[{std::min(a, b), std::max(a, b)}];
        }
    // 288 squares have 1152 sides, and shared in twos these are 576 distinct ones, the number of
    // lines.
    QCOMPARE(int(sides.size()), 576);
    for (const auto &[line, faces] : sides)
        QCOMPARE(faces, 2);
}

void tst_Generate::threeSphere_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("lines");
    // n - 1 shells of n (n - 1) + 2 points and the two poles; in each shell
    // n (n - 1) ring lines and n n meridian lines; n (n - 1) + 2 lines a step along W.
    QTest::newRow("3") << 3 << 18 << 54;
    // For 6 the formula gives 5 * 32 + 2 = 162 points and 5 * (30 + 36) + 6 * 32 = 522 lines.
    QTest::newRow("6") << 6 << 162 << 522;
    // The line count sets the limit: a scene holds at most 32767, and 23 would already need 34454,
    // which commandRefuses_data expects to be refused.
    QTest::newRow("22 (largest)") << 22 << 9746 << 30074;
}

void tst_Generate::threeSphere()
{
    QFETCH(int, n);
    QFETCH(int, points);
    QFETCH(int, lines);
    const SceneGeometry scene = MakeThreeSphere(n);
    QCOMPARE(int(scene.points.size()), points);
    QCOMPARE(int(scene.lines.size()), lines);
    QVERIFY2(lineFault(scene).isEmpty(), qPrintable(lineFault(scene)));
    // A set of the exact coordinates finds points made twice, such as a pole written once for each
    // meridian; the right number of points alone would not. 0 and -0 compare equal here, so they
    // count as one place.
    std::set<std::array<double, 4>> places;
    for (const Vector4 &v : scene.points) {
        QVERIFY(near(length(v), 2));
        places.insert({v.X, v.Y, v.Z, v.W});
    }
    QCOMPARE(int(places.size()), points);
    // The order of the points is part of the contract: it starts at the pole with W = -2 and ends
    // at the one with W = 2.
    QCOMPARE(scene.points.front(), MakeVector4(0, 0, 0, -2));
    QCOMPARE(scene.points.back(), MakeVector4(0, 0, 0, 2));

    // The poles of W reach every point of the first and last shell; the poles
    // of a shell have n meridians and two steps along W; every other point has
    // two ring lines, two meridian lines and two steps along W.
    const int shell = n * (n - 1) + 2;
    // For 6 the histogram is 2 points of degree 32, 10 of degree 8 and 150 of degree 6, together
    // the 162 points. The three degrees must differ for these checks to work; at n = 4 the shell
    // poles would also have degree n + 2 = 6 and share an entry with the ordinary points, so 4
    // does not fit as a row.
    std::map<int, int> histogram;
    for (const auto &[number, degree] : degrees(scene))
        ++histogram[degree];
    QCOMPARE(histogram[shell], 2);
    QCOMPARE(histogram[n + 2], 2 * (n - 1));
    QCOMPARE(histogram[6], (n - 1) * n * (n - 1));

    // The faces: on each shell n (n - 2) quadrilaterals and the 2 n triangles
    // at its poles; over each of a shell's 2 n n - n lines a quadrilateral to
    // the next shell, and at the two poles of W a triangle to the shell next
    // to it. Each is a cycle of the grid's lines; no cells.
    const int shellLines = 2 * n * n - n;
    // With 6, each shell has 66 lines and 24 + 12 faces of its own, and there are 6 steps along W,
    // poles included: 5 * 36 + 6 * 66 = 576 faces.
    QCOMPARE(scene.faces.size(), (n - 1) * (n * (n - 2) + 2 * n) + n * shellLines);
    QCOMPARE(scene.cells.size(), 0);
    QVERIFY2(faceFault(scene, false).isEmpty(), qPrintable(faceFault(scene, false)));
    int triangles = 0;
    for (int f = 0; f < scene.faces.size(); ++f)
        triangles += scene.faces[f].size() == 3;
    // Triangles come from two places: 2 n at the poles of each of the n - 1 shells, and one over
    // each line of the first and of the last shell. For 6 that is 60 + 132 = 192.
    QCOMPARE(triangles, 2 * n * (n - 1) + 2 * shellLines);
}

// Besides the ordinary grids, the last row takes a negative radius with the smallest counts, where
// both ways of making the sphere still have to agree.
void tst_Generate::sphereIsTheCreatorsGrid_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<int>("nr");
    QTest::addColumn<int>("nz");
    QTest::newRow("defaults 3 12 12") << 3.0 << 12 << 12;
    QTest::newRow("worked example 1 4 2") << 1.0 << 4 << 2;
    QTest::newRow("one column -2 1 1") << -2.0 << 1 << 1;
}

// Holds two implementations together: MakeSphere, which returns a scene, and GenerateSphere, which
// writes into the program's variables. Points and lines must agree in number, order and value.
void tst_Generate::sphereIsTheCreatorsGrid()
{
    QFETCH(double, radius);
    QFETCH(int, nr);
    QFETCH(int, nz);
    const SceneGeometry scene = MakeSphere(radius, nr, nz);

    GlobalVariables gv;
    FillScene(gv, *MakeRegularPolytope("tesseract"));  // a scene with faces and cells before
    // Makes sure there is something to clear; otherwise the checks for empty faces and cells after
    // GenerateSphere would pass without proving anything.
    QCOMPARE(gv.Cells.size(), 8);
    RecordingFrontend frontend;
    GenerateSphere(gv, radius, nr, nz, frontend);
    QVERIFY(gv.Faces.empty());
    QVERIFY(gv.Cells.empty());
    QCOMPARE(int(scene.points.size()), int(gv.NumPoints));
    QCOMPARE(int(scene.lines.size()), int(gv.NumLines));
    for (int i = 1; i <= gv.NumPoints; ++i)
        QCOMPARE(point(scene, i), gv.Points[size_t(i)]);
    // The program's arrays are used from index 1, while the scene's line list starts at 0, hence i
    // - 1. The line ends are kept as doubles in X and Y there, so the scene's integers are
    // converted before the comparison.
    for (int i = 1; i <= gv.NumLines; ++i) {
        QCOMPARE(double(scene.lines[size_t(i - 1)].first), gv.Lines[size_t(i)].X);
        QCOMPARE(double(scene.lines[size_t(i - 1)].second), gv.Lines[size_t(i)].Y);
    }
}

void tst_Generate::textReadBack_data()
{
    QTest::addColumn<QString>("command");
    // Every generator without parameters gets its row from the list itself, so a new one is tested
    // as soon as it is listed. One that takes parameters needs a row written by hand below.
    for (const SceneGeneratorInfo &info : SceneGenerators()) {
        if (!*info.parameters)
            QTest::newRow(info.name) << QString(info.name);
    }
    QTest::newRow("duoprism") << "duoprism 5 7";
    QTest::newRow("clifford-torus") << "clifford-torus 24 12";
    // 129 * 127 is 16383 points and twice as many lines. A torus grid has an even number of lines,
    // so 32766 is the most that fits under the limit of 32767.
    QTest::newRow("clifford-torus, 32766 lines") << "clifford-torus 129 127";
    QTest::newRow("3-sphere") << "3-sphere 6";
    QTest::newRow("sphere") << "sphere 3 12 12";
    QTest::newRow("sphere, 16384 points and 32766 lines") << "sphere 0.5 1 16383";
}

// Takes a scene through its text and back. The header, the line endings and the numbers are
// checked separately, so that a failure tells which part of the format changed.
void tst_Generate::textReadBack()
{
    QFETCH(QString, command);
    const GenerateResult result = GenerateNamedScene(words(command));
    QVERIFY2(result.scene, result.error.c_str());
    // The result carries the command in its normal form, which goes into the file's "Made by"
    // line. The rows are already written in that form and must come back unchanged.
    QCOMPARE(QString::fromStdString(result.command), command);
    const SceneGeometry &scene = *result.scene;
    const std::string text = WriteSceneText(scene, "generate " + result.command);

    QVERIFY(text.starts_with("# " + scene.description + "\r\n# Made by: quadralis-cli generate " +
                             command.toStdString() + "\r\n"));
    QVERIFY(text.ends_with(")\r\n"));
    // Looking one character back is in range, because the text is known by now to start with "# ".
    // The loop after it looks one character ahead, which is in range because the text ends in CR
    // LF.
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        QVERIFY2(text[i - 1] == '\r', "a line break without CR");
    for (size_t i = text.find('\r'); i != std::string::npos; i = text.find('\r', i + 1))
        QVERIFY2(text[i + 1] == '\n', "a CR without LF");

    const QString fault = readBackFault(scene, text);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The command's output must be byte for byte the text the library writes, CR LF included, with
// nothing on standard error. The same bytes then go through 'check', which has to find the 120
// points and 720 lines again.
void tst_Generate::commandWritesScene()
{
    const CliResult r = RunCli({"generate", "600-cell"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    const GenerateResult expected = GenerateNamedScene({"600-cell"});
    QCOMPARE(r.out, QByteArray::fromStdString(WriteSceneText(*expected.scene, "generate 600-cell")));

    FixtureDir dir;
    const CliResult check = RunCli({"check", QString::fromStdString(dir.write("600-cell.4d", r.out))});
    QCOMPARE(check.exitCode, 0);
    QVERIFY(check.out.startsWith("points 120\n1 2 0 0 0\n"));
    QVERIFY(check.out.contains("\nlines 720\n"));
}

// Only files with the generator's "Made by" line become rows, since only their first line is sure
// to state counts in the known wording.
void tst_Generate::shippedScenesLoad_data()
{
    QTest::addColumn<QString>("path");
    const QDir data(qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data");
    const QStringList names = data.entryList({"*.4d"}, QDir::Files);
    // Guards against a wrong or unset source directory, which would give an empty list of names
    // and no rows to test.
    QVERIFY2(names.contains("600-cell.4d"), qPrintable(data.path()));
    for (const QString &name : names) {
        if (contents(data.filePath(name)).contains("# Made by: quadralis-cli generate "))
            QTest::newRow(qPrintable(name)) << data.filePath(name);
    }
}

void tst_Generate::shippedScenesLoad()
{
    // Loaded as the viewer loads a file; the counts are those its first comment states.
    QFETCH(QString, path);
    GlobalVariables gv;
    // The view variables need their starting values before a scene is loaded into them.
    SetViewStartValues(gv);
    RecordingFrontend frontend;
    LoadSceneFile(gv, path.toStdString(), frontend);
    QCOMPARE(frontend.messages, std::vector<std::string>{});
    QVERIFY(gv.FileLoaded);
    // Generated files end their lines in CR LF, so cutting at the CR leaves the first line without
    // its ending.
    const QString firstLine = QString::fromLatin1(contents(path).split('\r').front());
    const QRegularExpressionMatch counts =
        QRegularExpression(": (\\d+) (vertices|points), (\\d+) (edges|lines);").match(firstLine);
    QVERIFY2(counts.hasMatch(), qPrintable(firstLine));
    // Groups 1 and 3 of the expression hold the numbers, 2 and 4 the nouns: ": 192 vertices, 384
    // edges;" gives 192 and 384.
    QCOMPARE(int(gv.NumPoints), counts.captured(1).toInt());
    QCOMPARE(int(gv.NumLines), counts.captured(3).toInt());
}

// Each message is compared as the start of what follows "quadralis-cli generate: ", so a row may
// leave off the end. A row that closes with a line break pins the whole line, which is how
// "nothing near" shows that no suggestion is added.
void tst_Generate::commandRefuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << QStringList{} << "no scene name given";
    QTest::newRow("unknown name") << QStringList{"7-cell"} << "unknown scene '7-cell' (did you mean '5-cell'?)";
    QTest::newRow("name in capitals") << QStringList{"Tesseract"}
                                      << "unknown scene 'Tesseract' (did you mean 'tesseract'?)";
    QTest::newRow("a polychoron mistyped") << QStringList{"truncated-tesserct"}
                                           << "unknown scene 'truncated-tesserct' (did you mean 'truncated-tesseract'?)";
    QTest::newRow("nothing near") << QStringList{"hypersphere"} << "unknown scene 'hypersphere'\n";
    QTest::newRow("polytope with a parameter") << QStringList{"tesseract", "2"}
                                               << "'tesseract' takes 0 parameters, got 1";
    QTest::newRow("one of two") << QStringList{"duoprism", "5"} << "'duoprism P Q' takes 2 parameters, got 1";
    QTest::newRow("digon") << QStringList{"duoprism", "2", "5"}
                           << "P of 'duoprism P Q' must be a whole number of at least 3, not '2'";
    QTest::newRow("fraction") << QStringList{"clifford-torus", "8", "4.5"}
                              << "M of 'clifford-torus N M' must be a whole number of at least 3, not '4.5'";
    QTest::newRow("not a number") << QStringList{"3-sphere", "six"}
                                  << "N of '3-sphere N' must be a whole number of at least 3, not 'six'";
    QTest::newRow("radius not a number") << QStringList{"sphere", "r", "12", "12"}
                                         << "R of 'sphere R NR NZ' must be a number, not 'r'";
    QTest::newRow("no rows") << QStringList{"sphere", "3", "12", "0"}
                             << "NZ of 'sphere R NR NZ' must be a whole number of at least 1, not '0'";
    // The first size past the limit: 128 * 128 = 16384 points would still fit, but 32768 lines are
    // one too many.
    QTest::newRow("32768 lines") << QStringList{"clifford-torus", "128", "128"}
                                 << "'clifford-torus 128 128' would make 16384 points and 32768 lines; "
                                    "a scene holds at most 32767 of each";
    QTest::newRow("65534 points") << QStringList{"sphere", "1", "32767", "1"}
                                  << "'sphere 1 32767 1' would make 65534 points and 65534 lines";
    QTest::newRow("sphere, 32768 lines") << QStringList{"sphere", "1", "2", "8192"}
                                         << "'sphere 1 2 8192' would make 16386 points and 32768 lines";
    QTest::newRow("3-sphere 23") << QStringList{"3-sphere", "23"} << "'3-sphere 23' would make 11178 points and 34454 lines";
    // 3E+30 is beyond any 64-bit integer, so the size has to be worked out in floating point
    // before any count is converted or memory is taken for the points.
    QTest::newRow("huge") << QStringList{"duoprism", "1e30", "3"} << "'duoprism 1E+30 3' would make 3E+30 points";
    // The text keeps 15 significant digits. This radius rounds up to 1.79769313486232E+308, which
    // is larger than the largest double, so the parser would reject the file.
    QTest::newRow("radius that rounds past the largest double")
        << QStringList{"sphere", "1.7976931348623157e308", "4", "2"}
        << "'sphere 1.79769313486232E+308 4 2' makes a scene that does not read back (Number out of range in input "
           "file near line  4)";
    QTest::newRow("cubic honeycomb") << QStringList{"wythoff", "x4o3o4o"}
                                     << "diagram 'x4o3o4o' has an infinite reflection group: it tiles Euclidean space";
    QTest::newRow("diagram with a bad branch") << QStringList{"wythoff", "x4o7o3o"}
                                               << "diagram 'x4o7o3o': '7' at position 4 is not a branch";
    QTest::newRow("diagram without a ring") << QStringList{"wythoff", "o3o3o3o"} << "diagram 'o3o3o3o' has no ringed node";
    QTest::newRow("format of no kind") << QStringList{"24-cell", "--format", "obj"}
                                       << "--format: expected 4d or 4off, got 'obj'";
    QTest::newRow("format without a value") << QStringList{"24-cell", "--format"} << "--format: expected 4d or 4off";
    // What the user typed is quoted harmlessly: whole characters, control
    // characters escaped, at most 40 characters.
    QTest::newRow("diagram with a non-ASCII node") << QStringList{"wythoff", "x4o3\u00f63o"}
                                                   << "diagram 'x4o3\u00f63o': '\u00f6' at position 5 is not a node";
    // The escape and bell characters must reach the terminal as the visible text \x1B and \x07,
    // not as control codes.
    QTest::newRow("a name with terminal controls") << QStringList{"\x1b]0;owned\x07"}
                                                   << "unknown scene '\\x1B]0;owned\\x07'";
    // Fifty letters are cut to 40 and an ellipsis; the line break at the end shows that nothing
    // follows it.
    QTest::newRow("a long name") << QStringList{QString(50, 'n')}
                                 << "unknown scene '" + QString(40, 'n') + "\u2026'\n";
    QTest::newRow("a parameter with a bell") << QStringList{"3-sphere", "6\a"}
                                            << "N of '3-sphere N' must be a whole number of at least 3, not '6\\x07'";
}

// At the edges of the number range generate either writes a scene that its
// own check loads, or refuses: it never writes one that does not read back.
void tst_Generate::extremeParametersReadBack_data()
{
    QTest::addColumn<QString>("radius");
    QTest::addColumn<bool>("refused");
    QTest::newRow("largest double") << "1.7976931348623157e308" << true;
    QTest::newRow("minus largest double") << "-1.7976931348623157e308" << true;
    QTest::newRow("1e308") << "1e308" << false;
    // Has 15 significant digits already, so it is written unchanged and reads back, unlike the
    // largest double, whose digits round up.
    QTest::newRow("largest written exactly") << "1.79769313486231e308" << false;
    QTest::newRow("smallest normal") << "2.2250738585072014e-308" << false;
    QTest::newRow("smallest subnormal") << "4.9e-324" << false;
    QTest::newRow("0") << "0" << false;
}

void tst_Generate::extremeParametersReadBack()
{
    QFETCH(QString, radius);
    QFETCH(bool, refused);
    const CliResult r = RunCli({"generate", "sphere", radius, "4", "2"});
    if (refused) {
        // A refusal leaves standard output empty, so a shell redirection never ends up with half a
        // scene.
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains("makes a scene that does not read back"), r.err.constData());
        return;
    }
    QCOMPARE(r.exitCode, 0);
    FixtureDir dir;
    const CliResult check = RunCli({"check", QString::fromStdString(dir.write("sphere.4d", r.out))});
    QVERIFY2(check.err.isEmpty(), check.err.constData());
    QCOMPARE(check.exitCode, 0);
    // 4 columns of 2 + 1 points each make 12. The count holds for the tiny radii and for 0 too:
    // points that fall together are not merged.
    QVERIFY(check.out.startsWith("points 12\n"));
}

// Every refusal has the same form: exit code 2, nothing on standard output, one line of message
// and one line that points to the help.
void tst_Generate::commandRefuses()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliResult r = RunCli(QStringList{"generate"} + args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.startsWith("quadralis-cli generate: " + message), qPrintable(err));
    QVERIFY2(err.endsWith("\ntry 'quadralis-cli generate --help'\n"), qPrintable(err));
    // Exactly two line breaks, so neither the message nor a quoted argument may spill onto further
    // lines.
    QCOMPARE(err.count('\n'), 2);
}

// A diagram goes the same way as a name: the command must write what GenerateNamedScene makes in
// this process. The description shows that the diagram is recognised as a known polychoron and
// named.
void tst_Generate::wythoffCommand()
{
    const CliResult r = RunCli({"generate", "wythoff", "x3x4o3o"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    const GenerateResult expected = GenerateNamedScene({"wythoff", "x3x4o3o"});
    QCOMPARE(r.out, QByteArray::fromStdString(WriteSceneText(*expected.scene, "generate wythoff x3x4o3o")));
    QVERIFY(r.out.startsWith("# Truncated 24-cell (x3x4o3o): 192 vertices, 384 edges;"));

    const CliResult help = RunCli({"generate", "--help"});
    QCOMPARE(help.exitCode, 0);
    // The leading line breaks in the expected texts tie them to the start of a line in the help.
    QVERIFY(help.out.contains("\n  wythoff DIAGRAM "));
    QVERIFY(help.out.contains("\n  or a uniform polychoron by name: 'quadralis-cli generate --list' lists them\n"));
    QVERIFY(help.out.contains("\n       quadralis-cli generate --list [--json]\n"));
    QVERIFY(help.out.contains("--format 4d (the default)"));
}

void tst_Generate::listNamesEveryMember()
{
    // One line a member: its name, its diagram and the counts of the scene
    // that 'generate NAME' makes.
    const CliResult r = RunCli({"generate", "--list"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    const QString out = QString::fromUtf8(r.out);
    for (const UniformPolychoron &m : UniformPolychora()) {
        // The scene is really built for each member, so the numbers in the list are checked
        // against the geometry and not against another table.
        const GenerateResult made = GenerateNamedScene({m.name});
        QVERIFY2(made.scene, m.name);
        // The names are escaped because the line is used as a regular expression. A member with an
        // empty diagram shows "-" in that column, and " +" leaves the width of the columns free.
        const QString line = QString("\n  %1 +%2 +%3 vertices +%4 edges +%5 faces +%6 cells")
                                 .arg(QRegularExpression::escape(m.name), *m.diagram ? m.diagram : "-")
                                 .arg(made.scene->points.size())
                                 .arg(made.scene->lines.size())
                                 .arg(made.scene->faces.size())
                                 .arg(made.scene->cells.size());
        QVERIFY2(QRegularExpression(line).match(out).hasMatch(), qPrintable(line));
    }
    // The loop finds missing members; this count finds surplus lines.
    QCOMPARE(int(out.count(" vertices ")), int(UniformPolychora().size()));
}

// The option may stand before or after the scene and in both spellings, and "-2" beside it has to
// be taken as a parameter, not as an option.
void tst_Generate::fourOffFormat_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("after the name") << QStringList{"600-cell", "--format", "4off"};
    QTest::newRow("before it, with =") << QStringList{"--format=4off", "duoprism", "3", "4"};
    QTest::newRow("a negative parameter beside it") << QStringList{"sphere", "-2", "6", "4", "--format", "4off"};
    QTest::newRow("4d as the default") << QStringList{"tesseract", "--format", "4d"};
}

void tst_Generate::fourOffFormat()
{
    // --format 4off writes the scene GenerateNamedScene makes, faces and cells
    // included, as 4OFF that the importer reads back; 4d the ".4d" text.
    QFETCH(QStringList, args);
    const CliResult r = RunCli(QStringList{"generate"} + args);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    std::vector<std::string> words;
    bool fourOff = false;
    // Rebuilds the scene's own words by leaving out the option. "--format=4off" carries its value
    // after the equals sign; "--format" takes it from the next argument, which the increment also
    // skips, so it does not end up among the words.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i].startsWith("--format")) {
            const QString value = args[i].contains('=') ? args[i].section('=', 1) : args[++i];
            fourOff = value == "4off";
            continue;
        }
        words.push_back(args[i].toStdString());
    }
    const GenerateResult made = GenerateNamedScene(words);
    QVERIFY(made.scene);
    if (!fourOff) {
        QCOMPARE(r.out, QByteArray::fromStdString(WriteSceneText(*made.scene, "generate " + made.command)));
        return;
    }
    // The comment line names the command in one spelling, with " --format 4off" at the end, even
    // for the row that was called with an equals sign.
    QVERIFY(r.out.startsWith("4OFF\n# " + QByteArray::fromStdString(made.scene->description) +
                             " (quadralis-cli generate " + QByteArray::fromStdString(made.command) + " --format 4off)\n"));
    const ImportResult back = ImportSceneText(r.out.toStdString());
    QVERIFY2(back.scene, back.error.c_str());
    QCOMPARE(back.scene->geometry.points.size(), made.scene->points.size());
    // Faces and cells are compared as whole lists, so their order and the order of their members
    // have to survive the trip through 4OFF.
    QCOMPARE(back.scene->geometry.faces, made.scene->faces);
    QCOMPARE(back.scene->geometry.cells, made.scene->cells);
}

// The tests need no window, so this main function sets up a core application and runs without a
// display.
QTEST_GUILESS_MAIN(tst_Generate)
#include "tst_generate.moc"
