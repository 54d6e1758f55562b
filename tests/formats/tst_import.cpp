// The readers of the OFF and SKEL families: what each dialect gives, the
// edges derived from faces, and every refusal with its line.

#include "formats/SceneImport.h"
#include "tests/formats/FormatSamples.h"
#include "tests/support/MemoryLimit.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace quadralis;

using Lines = std::vector<std::pair<int, int>>;
Q_DECLARE_METATYPE(Lines)

namespace {

double distance(const Vector4 &a, const Vector4 &b)
{
    const double x = a.X - b.X, y = a.Y - b.Y, z = a.Z - b.Z, w = a.W - b.W;
    return std::sqrt(x * x + y * y + z * z + w * w);
}

ImportedScene imported(const std::string &text)
{
    ImportResult result = ImportSceneText(text);
    if (!result.scene)
        qWarning("refused: line %lld: %s", result.line, result.error.c_str());
    return result.scene.value_or(ImportedScene{});
}

std::string repeated(const std::string &piece, int times)
{
    std::string text;
    text.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string crlf(const std::string &text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

}  // namespace

class tst_Import : public QObject {
    Q_OBJECT
private slots:
    void samples_data();
    void samples();
    void tesseractEdgesOfOneLength();
    void facesAndCellsKeptAsListed();
    void facesOfEveryKindKept();
    void fiveCellEdgesOfOneLength();
    void homogeneousDividesByTheFourthCoordinate();
    void threeDimensionsGiveWZero_data();
    void threeDimensionsGiveWZero();
    void lines_data();
    void lines();
    void sameSceneWhateverTheLayout_data();
    void sameSceneWhateverTheLayout();
    void edgeCountNote_data();
    void edgeCountNote();
    void refusals_data();
    void refusals();
    void messagesQuoteAtMostFortyEscapedCharacters_data();
    void messagesQuoteAtMostFortyEscapedCharacters();
    void sceneLimit_data();
    void sceneLimit();
    void longLinesCostNoMemory_data();
    void longLinesCostNoMemory();
};

void tst_Import::samples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("summary");
    QTest::newRow("4OFF, four counts") << "tesseract.off"
                                       << "imported 16 points, 32 lines, 24 faces and 8 cells from 4OFF";
    QTest::newRow("4OFF, three counts") << "cube-homogeneous.off"
                                        << "imported 8 points, 12 lines and 6 faces from homogeneous 4OFF";
    QTest::newRow("nOFF 4") << "5-cell.off" << "imported 5 points, 10 lines and 10 faces from nOFF 4";
    QTest::newRow("OFF, colours, comments, CR LF")
        << "cube-colours.off" << "imported 8 points, 12 lines and 6 faces from OFF; 5 colours dropped";
    QTest::newRow("SKEL") << "square-path.skel" << "imported 5 points and 6 lines from SKEL; 1 colour dropped";
    QTest::newRow("nSKEL 4") << "triangle-xw.skel" << "imported 4 points and 4 lines from nSKEL 4";
}

void tst_Import::samples()
{
    QFETCH(QString, file);
    QFETCH(QString, summary);
    const std::string text = SampleText(file);
    QVERIFY(!text.empty());
    const ImportResult result = ImportSceneText(text);
    QVERIFY2(result.scene, result.error.c_str());
    QCOMPARE(QString::fromStdString(ImportSummary(*result.scene)), summary);
    const int points = static_cast<int>(result.scene->geometry.points.size());
    // Faces share their edges, which are written once; polylines name each line.
    const bool faces = result.scene->format.find("OFF") != std::string::npos;
    std::set<std::pair<int, int>> seen;
    for (const auto &[a, b] : result.scene->geometry.lines) {
        QVERIFY(a >= 1 && a <= points && b >= 1 && b <= points);
        QVERIFY2(seen.insert({std::min(a, b), std::max(a, b)}).second || !faces, "an edge written twice");
    }
}

void tst_Import::tesseractEdgesOfOneLength()
{
    const ImportedScene scene = imported(SampleText("tesseract.off"));
    QCOMPARE(scene.geometry.points.size(), size_t(16));
    QCOMPARE(scene.geometry.lines.size(), size_t(32));
    std::map<int, int> degree;
    for (const auto &[a, b] : scene.geometry.lines) {
        QVERIFY(a < b);  // the smaller vertex first
        QCOMPARE(distance(scene.geometry.points[size_t(a - 1)], scene.geometry.points[size_t(b - 1)]), 2.0);
        ++degree[a];
        ++degree[b];
    }
    QCOMPARE(degree.size(), size_t(16));
    for (const auto &[point, lines] : degree)
        QCOMPARE(lines, 4);
    QVERIFY(!scene.headerEdges || *scene.headerEdges == 32);
    QCOMPARE(EdgeCountNote(scene), std::string());
}

void tst_Import::facesAndCellsKeptAsListed()
{
    // The sample's faces and cells as its records list them, numbered from 1.
    const ImportedScene scene = imported(SampleText("tesseract.off"));
    const NumberLists &faces = scene.geometry.faces, &cells = scene.geometry.cells;
    QCOMPARE(faces.size(), 24);
    QCOMPARE(cells.size(), 8);
    QCOMPARE(std::vector<int>(faces[0].begin(), faces[0].end()), (std::vector<int>{1, 2, 4, 3}));
    QCOMPARE(std::vector<int>(faces[23].begin(), faces[23].end()), (std::vector<int>{4, 8, 16, 12}));
    QCOMPARE(std::vector<int>(cells[0].begin(), cells[0].end()), (std::vector<int>{13, 14, 17, 18, 21, 22}));
    // Every face a square of edge 2, each edge a line; every cell six faces
    // of 8 corners in all.
    std::set<std::pair<int, int>> lines(scene.geometry.lines.begin(), scene.geometry.lines.end());
    for (int f = 0; f < faces.size(); ++f) {
        QCOMPARE(faces[f].size(), size_t(4));
        for (size_t i = 0; i < 4; ++i) {
            const int a = faces[f][i], b = faces[f][(i + 1) % 4];
            QCOMPARE(distance(scene.geometry.points[size_t(a - 1)], scene.geometry.points[size_t(b - 1)]), 2.0);
            QVERIFY(lines.count({std::min(a, b), std::max(a, b)}));
        }
    }
    for (int c = 0; c < cells.size(); ++c) {
        std::set<int> corners;
        for (const int f : cells[c])
            corners.insert(faces[f - 1].begin(), faces[f - 1].end());
        QCOMPARE(cells[c].size(), size_t(6));
        QCOMPARE(corners.size(), size_t(8));
    }
}

void tst_Import::facesOfEveryKindKept()
{
    // Degenerate records are kept as they stand, so that the cells' face
    // numbers still name them: a face of one vertex, of none, with a repeat.
    const ImportedScene scene = imported("4OFF\n3 4 0 2\n0 0 0 0\n1 0 0 0\n0 1 0 0\n1 2\n0\n4 0 1 1 2\n3 2 1 0\n"
                                         "2 3 0\n0\n");
    QCOMPARE(scene.geometry.faces.size(), 4);
    QCOMPARE(std::vector<int>(scene.geometry.faces[0].begin(), scene.geometry.faces[0].end()), std::vector<int>{3});
    QVERIFY(scene.geometry.faces[1].empty());
    QCOMPARE(std::vector<int>(scene.geometry.faces[2].begin(), scene.geometry.faces[2].end()),
             (std::vector<int>{1, 2, 2, 3}));
    QCOMPARE(scene.geometry.cells.size(), 2);
    QCOMPARE(std::vector<int>(scene.geometry.cells[0].begin(), scene.geometry.cells[0].end()), (std::vector<int>{4, 1}));
    QVERIFY(scene.geometry.cells[1].empty());
    QCOMPARE(ImportSummary(scene), std::string("imported 3 points, 3 lines, 4 faces and 2 cells from 4OFF"));
}

void tst_Import::fiveCellEdgesOfOneLength()
{
    const ImportedScene scene = imported(SampleText("5-cell.off"));
    QCOMPARE(scene.geometry.lines.size(), size_t(10));
    for (const auto &[a, b] : scene.geometry.lines)
        QVERIFY(std::abs(distance(scene.geometry.points[size_t(a - 1)], scene.geometry.points[size_t(b - 1)]) -
                         std::sqrt(2.0)) < 1e-12);
}

void tst_Import::homogeneousDividesByTheFourthCoordinate()
{
    const ImportedScene scene = imported(SampleText("cube-homogeneous.off"));
    const std::vector<Vector4> corners = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0},
                                          {0, 0, 1, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}, {0, 1, 1, 0}};
    QCOMPARE(scene.geometry.points.size(), corners.size());
    for (size_t i = 0; i < corners.size(); ++i)
        QVERIFY2(scene.geometry.points[i] == corners[i], qPrintable(QString("vertex %1").arg(i)));
    QCOMPARE(scene.format, std::string("homogeneous 4OFF"));
}

void tst_Import::threeDimensionsGiveWZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::newRow("OFF") << "OFF\n1 0 0\n1.5 -2 3\n" << "OFF";
    QTest::newRow("nOFF 3") << "nOFF 3\n1 0 0\n1.5 -2 3\n" << "nOFF 3";
    QTest::newRow("SKEL") << "SKEL\n1 0\n1.5 -2 3\n" << "SKEL";
    QTest::newRow("nSKEL 3") << "nSKEL 3\n1 0\n1.5 -2 3\n" << "nSKEL 3";
}

void tst_Import::threeDimensionsGiveWZero()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    const ImportedScene scene = imported(text.toStdString());
    QCOMPARE(scene.geometry.points, (std::vector<Vector4>{{1.5, -2, 3, 0}}));
    QCOMPARE(QString::fromStdString(scene.format), format);
}

void tst_Import::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Lines>("lines");
    const QString four = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n";
    QTest::newRow("face: around, last to first, smaller first")
        << "OFF\n4 1 0\n" + four + "4 3 2 1 0\n" << Lines{{3, 4}, {2, 3}, {1, 2}, {1, 4}};
    QTest::newRow("faces sharing an edge either way round")
        << "OFF\n4 2 0\n" + four + "3 0 1 2\n3 2 1 3\n" << Lines{{1, 2}, {2, 3}, {1, 3}, {2, 4}, {3, 4}};
    QTest::newRow("face with a repeated vertex") << "OFF\n4 1 0\n" + four + "4 0 1 1 2\n"
                                                 << Lines{{1, 2}, {2, 3}, {1, 3}};
    QTest::newRow("face of two vertices: one edge") << "OFF\n4 1 0\n" + four + "2 3 1\n" << Lines{{2, 4}};
    QTest::newRow("face of one vertex, of none: no edge") << "OFF\n4 2 0\n" + four + "1 2\n0\n" << Lines{};
    QTest::newRow("polyline keeps its direction") << "SKEL\n4 1\n" + four + "4 3 2 1 0\n"
                                                  << Lines{{4, 3}, {3, 2}, {2, 1}};
    QTest::newRow("polyline back over itself: every step")
        << "SKEL\n4 2\n" + four + "3 0 1 0\n2 1 0\n" << Lines{{1, 2}, {2, 1}, {2, 1}};
    QTest::newRow("polylines sharing a line: each gives it")
        << "SKEL\n4 2\n" + four + "3 0 1 2\n2 0 1\n" << Lines{{1, 2}, {2, 3}, {1, 2}};
    QTest::newRow("polyline of one vertex: no line") << "SKEL\n4 2\n" + four + "1 3\n2 2 3\n" << Lines{{3, 4}};
    QTest::newRow("polyline step onto itself is kept") << "SKEL\n4 1\n" + four + "2 2 2\n" << Lines{{3, 3}};
}

void tst_Import::lines()
{
    QFETCH(QString, text);
    QFETCH(Lines, lines);
    const ImportResult result = ImportSceneText(text.toStdString());
    QVERIFY2(result.scene, result.error.c_str());
    QCOMPARE(result.scene->geometry.lines, lines);
}

void tst_Import::sameSceneWhateverTheLayout_data()
{
    // Each the square of 'lines' above written another way: the same points and lines.
    QTest::addColumn<QString>("text");
    const QString records = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n";
    QTest::newRow("plain") << "OFF\n4 1 4\n" + records;
    QTest::newRow("counts on the keyword's line") << "OFF 4 1 4\n" + records;
    QTest::newRow("dimension and counts on their own lines") << "nOFF\n3\n4 1 4\n" + records;
    QTest::newRow("CR LF") << QString::fromStdString(crlf(("OFF\n4 1 4\n" + records).toStdString()));
    QTest::newRow("comments, blank lines, tabs")
        << "# a square\n\nOFF#keyword\n  # counts next\n4\t1\t4   \n# vertices\n0 0 0\n\n1 0 0#x\n1 1 0\n0 1 0\n"
           "4 0 1 2 3 # face\n";
    QTest::newRow("numbers in other forms") << "OFF\n4 1 4\n0.0 -0 +0\n1e0 0 0\n.1e1 1. 0\n0 10E-1 0\n4 0 1 2 3\n";
    QTest::newRow("comments and blank lines after the last record")
        << "OFF\n4 1 4\n" + records + "\n# the end\n  \t\n\n";
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBFOFF\n4 1 4\n" + records;
    QTest::newRow("byte-order mark, counts on the keyword's line") << "\xEF\xBB\xBFOFF 4 1 4\n" + records;
    QTest::newRow("lone CR line ends") << "OFF\r4 1 4\r0 0 0\r1 0 0\r1 1 0\r0 1 0\r4 0 1 2 3\r";
    QTest::newRow("lone CR after a comment") << "OFF # keyword\r4 1 4 # counts\r0 0 0\r1 0 0\r1 1 0\r0 1 0\r4 0 1 2 3";
    QTest::newRow("line ends mixed") << "OFF\r\n4 1 4\r0 0 0\n1 0 0\r\r\n1 1 0\n\r0 1 0\r4 0 1 2 3\n";
}

void tst_Import::sameSceneWhateverTheLayout()
{
    QFETCH(QString, text);
    const ImportResult result = ImportSceneText(text.toStdString());
    QVERIFY2(result.scene, result.error.c_str());
    const std::vector<Vector4> square = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    QCOMPARE(result.scene->geometry.points, square);
    QCOMPARE(result.scene->geometry.lines, (Lines{{1, 2}, {2, 3}, {3, 4}, {1, 4}}));
}

void tst_Import::edgeCountNote_data()
{
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("note");
    QTest::newRow("agrees") << "4 1 4" << "";
    QTest::newRow("0: not given") << "4 1 0" << "";
    QTest::newRow("more") << "4 1 6" << "the header gives 6 edges, the faces 4; 4 lines written";
    QTest::newRow("fewer") << "4 1 1" << "the header gives 1 edge, the faces 4; 4 lines written";
}

void tst_Import::edgeCountNote()
{
    QFETCH(QString, counts);
    QFETCH(QString, note);
    const ImportedScene scene = imported("OFF\n" + counts.toStdString() + "\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n");
    QCOMPARE(scene.geometry.lines.size(), size_t(4));
    QCOMPARE(QString::fromStdString(EdgeCountNote(scene)), note);
}

void tst_Import::refusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("line");
    QTest::addColumn<QString>("error");
    const QString v2 = "0 0 0\n1 0 0\n";  // two 3D vertices, lines 3 and 4 after a two-line header
    QTest::newRow("empty") << "" << 1LL << "the file holds no format keyword (4OFF, nOFF, OFF, nSKEL or SKEL)";
    QTest::newRow("comments only") << "# a\n\n# b\n" << 3LL
                                   << "the file holds no format keyword (4OFF, nOFF, OFF, nSKEL or SKEL)";
    QTest::newRow("unknown keyword") << "\nCOFF\n1 0 0\n" << 2LL
                                     << "'COFF' is not a format keyword (4OFF, nOFF, OFF, nSKEL or SKEL)";
    QTest::newRow("keyword in lower case") << "off\n" << 1LL
                                           << "'off' is not a format keyword (4OFF, nOFF, OFF, nSKEL or SKEL)";
    QTest::newRow("nOFF of dimension 5") << "nOFF 5\n1 0 0\n" << 1LL << "nOFF of dimension 5 cannot be imported (only 3 or 4)";
    QTest::newRow("nSKEL of dimension 2") << "nSKEL\n2\n1 0\n" << 2LL
                                          << "nSKEL of dimension 2 cannot be imported (only 3 or 4)";
    QTest::newRow("dimension not a number") << "nOFF four\n" << 1LL << "the dimension 'four' is not a non-negative integer";
    QTest::newRow("ends before the dimension") << "nOFF\n" << 1LL << "the file ends before the dimension";
    QTest::newRow("ends before the counts") << "OFF\n# nothing more\n" << 2LL << "the file ends before the counts V F E";
    QTest::newRow("two counts for OFF") << "OFF\n2 0\n" + v2 << 2LL << "expected the counts V F E, found 2 values";
    QTest::newRow("five counts for 4OFF") << "4OFF\n1 0 0 0 0\n" << 2LL
                                          << "expected the counts V F E C (or V F E), found 5 values";
    QTest::newRow("three counts for SKEL") << "SKEL\n2 0 0\n" << 2LL << "expected the counts V P, found 3 values";
    QTest::newRow("negative count") << "OFF\n-2 0 0\n" << 2LL << "the count '-2' is not a non-negative integer";
    QTest::newRow("count with a point") << "OFF\n2.0 0 0\n" << 2LL << "the count '2.0' is not a non-negative integer";
    QTest::newRow("count beyond 63 bits") << "OFF\n1 9223372036854775808 0\n" << 2LL
                                          << "the count '9223372036854775808' is too large";
    QTest::newRow("no vertices") << "OFF\n0 0 0\n" << 2LL << "the file has no vertices";
    QTest::newRow("ends in the vertices") << "OFF\n3 0 0\n" + v2 << 4LL << "the file ends after 2 of 3 vertices";
    QTest::newRow("vertex of too few coordinates") << "OFF\n2 0 0\n0 0 0\n1 0\n" << 4LL
                                                   << "a vertex has 2 coordinates, 3 expected";
    QTest::newRow("4D vertex of three") << "nOFF 4\n1 0 0\n1 2 3\n" << 3LL << "a vertex has 3 coordinates, 4 expected";
    QTest::newRow("coordinate not a number") << "OFF\n2 0 0\n0 0 0\n1 x 0\n" << 4LL
                                             << "coordinate 'x' is not a finite number";
    QTest::newRow("decimal comma") << "OFF\n1 0 0\n1,5 0 0\n" << 3LL << "coordinate '1,5' is not a finite number";
    QTest::newRow("nan") << "OFF\n1 0 0\n0 nan 0\n" << 3LL << "coordinate 'nan' is not a finite number";
    QTest::newRow("inf") << "OFF\n1 0 0\n0 0 -inf\n" << 3LL << "coordinate '-inf' is not a finite number";
    QTest::newRow("beyond a double") << "OFF\n1 0 0\n1e400 0 0\n" << 3LL << "coordinate '1e400' is not a finite number";
    QTest::newRow("beyond what a scene holds")
        << "OFF\n1 0 0\n0 1.7976931348623157e308 0\n" << 3LL
        << "coordinate '1.7976931348623157e308' is beyond the largest a scene can hold (1.79769313486231E+308)";
    QTest::newRow("zero divisor") << "4OFF\n2 0 0\n1 2 3 1\n1 2 3 -0\n" << 4LL
                                  << "the vertex's fourth coordinate, its divisor, is 0";
    QTest::newRow("division beyond a double") << "4OFF\n1 0 0\n1e300 0 0 1e-300\n" << 3LL
                                              << "dividing by the fourth coordinate '1e-300' leaves the range a scene can hold";
    QTest::newRow("ends in the faces") << "OFF\n2 2 0\n" + v2 + "2 0 1\n" << 5LL << "the file ends after 1 of 2 faces";
    QTest::newRow("face count not a number") << "OFF\n2 1 0\n" + v2 + "two 0 1\n" << 5LL
                                              << "the face's vertex count 'two' is not a non-negative integer";
    QTest::newRow("face of fewer vertices than its count") << "OFF\n2 2 0\n" + v2 + "3 0 1\n2 0 1\n" << 5LL
                                                           << "a face of 3 vertices lists 2";
    QTest::newRow("vertex number = V") << "OFF\n2 1 0\n" + v2 + "2 0 2\n" << 5LL
                                       << "vertex number 2 is not below the vertex count 2";
    QTest::newRow("negative vertex number") << "OFF\n2 1 0\n" + v2 + "2 -1 0\n" << 5LL
                                            << "vertex number '-1' is not a non-negative integer";
    QTest::newRow("ends in the cells") << "4OFF\n1 1 0 1\n0 0 0 0\n1 0\n" << 4LL << "the file ends after 0 of 1 cells";
    QTest::newRow("face number = F") << "4OFF\n1 1 0 1\n0 0 0 0\n1 0\n2 0 1\n" << 5LL
                                     << "face number 1 is not below the face count 1";
    QTest::newRow("cell of fewer faces than its count") << "4OFF\n1 1 0 1\n0 0 0 0\n1 0\n2 0\n" << 5LL
                                                        << "a cell of 2 faces lists 1";
    QTest::newRow("ends in the polylines") << "SKEL\n2 1\n" + v2 << 4LL << "the file ends after 0 of 1 polylines";
    QTest::newRow("polyline vertex number = V") << "SKEL\n2 1\n" + v2 + "2 1 7\n" << 5LL
                                                << "vertex number 7 is not below the vertex count 2";
    QTest::newRow("polyline of fewer vertices than its count") << "SKEL\n2 1\n" + v2 + "3 1 0 # 1\n" << 5LL
                                                               << "a polyline of 3 vertices lists 2";
    QTest::newRow("a vertex more than the counts: read as the face, the face left over")
        << "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n1 1 1\n3 0 1 2\n" << 7LL
        << "more records than the counts V F E = 3 1 0 promise: '3 0 1 2'";
    QTest::newRow("a polyline more than the counts") << "SKEL\n2 1\n" + v2 + "2 0 1\n\n# c\n2 1 0 # again\n" << 8LL
                                                     << "more records than the counts V P = 2 1 promise: '2 1 0'";
    QTest::newRow("a cell more than the counts") << "4OFF\n1 1 0 1\n0 0 0 0\n1 0\n1 0\n1 0\n" << 6LL
                                                 << "more records than the counts V F E C = 1 1 0 1 promise: '1 0'";
    QTest::newRow("a face after no faces") << "nOFF 4\n1 0 0\n0 0 0 0\n3 0 0 0\n" << 4LL
                                           << "more records than the counts V F E = 1 0 0 promise: '3 0 0 0'";
    QTest::newRow("a word after the last record") << "OFF\n4 1 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\nend\n"
                                                  << 8LL << "more records than the counts V F E = 4 1 4 promise: 'end'";
    QTest::newRow("the zero divisor sample") << QString::fromStdString(SampleText("zero-divisor.off")) << 7LL
                                             << "the vertex's fourth coordinate, its divisor, is 0";
}

void tst_Import::refusals()
{
    QFETCH(QString, text);
    QFETCH(qlonglong, line);
    QFETCH(QString, error);
    const ImportResult result = ImportSceneText(text.toStdString());
    QVERIFY(!result.scene);
    QCOMPARE(QString::fromStdString(result.error), error);
    QCOMPARE(result.line, line);
    // The same text with CR LF line breaks, with lone CRs, or after a
    // byte-order mark is refused on the same line.
    std::string loneCr = text.toStdString();
    std::replace(loneCr.begin(), loneCr.end(), '\n', '\r');
    for (const std::string &other : {crlf(text.toStdString()), loneCr, "\xEF\xBB\xBF" + text.toStdString()}) {
        const ImportResult same = ImportSceneText(other);
        QCOMPARE(same.line, line);
        QCOMPARE(same.error, result.error);
    }
}

void tst_Import::messagesQuoteAtMostFortyEscapedCharacters_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("error");
    const QByteArray forty(40, '7');
    QTest::newRow("a long coordinate") << "OFF\n1 0 0\n0 0 " + forty + "x\n"
                                       << "coordinate '" + forty + "\xE2\x80\xA6' is not a finite number";
    QTest::newRow("escape sequence in the keyword") << QByteArray("\x1b]0;owned\x07OFF\n")
                                                    << QByteArray("'\\x1B]0;owned\\x07OFF' is not a format "
                                                                  "keyword (4OFF, nOFF, OFF, nSKEL or SKEL)");
    QTest::newRow("half a UTF-8 sequence") << QByteArray("OFF\n1 0 0\n0 0 \xc3\n")
                                           << QByteArray("coordinate '\\xC3' is not a finite number");
    QTest::newRow("UTF-8 kept") << QByteArray("OFF\n1 0 0\n0 0 \xc3\xb6\n")
                                << QByteArray("coordinate '\xc3\xb6' is not a finite number");
    QTest::newRow("a long count") << "OFF\n1 " + QByteArray(60, '9') + " 0\n"
                                  << "the count '" + QByteArray(40, '9') + "\xE2\x80\xA6' is too large";
    QTest::newRow("a vertex number with many zeros") << "OFF\n1 1 0\n0 0 0\n1 " + QByteArray(50, '0') + "5\n"
                                                     << "vertex number " + QByteArray(40, '0') +
                                                            "\xE2\x80\xA6 is not below the vertex count 1";
    QTest::newRow("a long line left over") << "SKEL\n1 0\n0 0 0\n" + QByteArray(30, 'a') + " " + QByteArray(30, 'b') + "\n"
                                           << "more records than the counts V P = 1 0 promise: '" + QByteArray(30, 'a') +
                                                  " " + QByteArray(9, 'b') + "\xE2\x80\xA6'";
}

void tst_Import::messagesQuoteAtMostFortyEscapedCharacters()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, error);
    const ImportResult result = ImportSceneText(text.toStdString());
    QVERIFY(!result.scene);
    QCOMPARE(QByteArray::fromStdString(result.error), error);
}

void tst_Import::sceneLimit_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("error");  // empty: imported
    QTest::addColumn<qlonglong>("line");
    QTest::newRow("32767 points") << "points" << 32767 << "" << 0LL;
    QTest::newRow("32768 points") << "points" << 32768 << "Too many points in input file: 32768 (at most 32767)" << 2LL;
    QTest::newRow("32767 lines") << "lines" << 32767 << "" << 0LL;
    // Refused at the first line past the limit, on its line: 2 + 257 + 32768.
    QTest::newRow("32768 lines") << "lines" << 32768
                                 << "Too many lines in input file: more than 32767 (at most 32767)" << 33027LL;
}

void tst_Import::sceneLimit()
{
    QFETCH(QString, what);
    QFETCH(int, count);
    QFETCH(QString, error);
    QFETCH(qlonglong, line);
    // 257 vertices have 32896 pairs, more than a scene's lines.
    const std::string text = what == "points" ? PointsOff(count) : PairsSkel(257, count);
    const ImportResult result = ImportSceneText(text);
    QCOMPARE(QString::fromStdString(result.error), error);
    QCOMPARE(result.line, line);
    if (error.isEmpty()) {
        QVERIFY(result.scene);
        QCOMPARE(int(what == "points" ? result.scene->geometry.points.size() : result.scene->geometry.lines.size()),
                 count);
    }
}

void tst_Import::longLinesCostNoMemory_data()
{
    // Texts of tens of MB made here, before the child starts; the child may
    // use 64 MiB beyond them (more where the scene itself needs it). Gathering the tokens of a line (16 bytes each)
    // or every distinct edge before counting needs hundreds of MB.
    QTest::addColumn<int>("text");
    QTest::addColumn<QByteArray>("outcome");
    QTest::addColumn<int>("headroomMiB");
    QTest::newRow("50 million colour tokens on a vertex line")
        << 0 << QByteArray("imported 1 point and 0 lines from 4OFF; 1 colour dropped") << 64;
    // The face itself is kept: 4 bytes a vertex, 120 MB (its tokens took 480).
    QTest::newRow("a face of 30 million vertices")
        << 1 << QByteArray("imported 3 points, 3 lines and 1 face from OFF") << 400;
    QTest::newRow("a polyline of 20 million vertices")
        << 2 << QByteArray("line 5: Too many lines in input file: more than 32767 (at most 32767)") << 64;
    QTest::newRow("faces of 2 million distinct edges")
        << 3 << QByteArray("line 34870: Too many lines in input file: more than 32767 (at most 32767)") << 64;
    QTest::newRow("polylines of 2 million distinct lines")
        << 4 << QByteArray("line 34870: Too many lines in input file: more than 32767 (at most 32767)") << 64;
}

void tst_Import::longLinesCostNoMemory()
{
    QFETCH(int, text);
    QFETCH(QByteArray, outcome);
    QFETCH(int, headroomMiB);
    if (kAddressSanitizer)
        QSKIP("AddressSanitizer cannot run under an address-space limit");
    std::string input;
    switch (text) {
    case 0:
        input = "4OFF\n1 0 0 0\n0 0 0 0" + repeated(" 1", 50'000'000) + "\n";
        break;
    case 1:
        input = "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n30000000" + repeated(" 0 1 2", 10'000'000) + "\n";
        break;
    case 2:
        input = "SKEL\n2 1\n0 0 0\n1 0 0\n20000000" + repeated(" 0 1", 10'000'000) + "\n";
        break;
    case 3:
    case 4: {
        // 2100 vertices, then two-vertex records of every pair in order.
        const int vertices = 2100;
        const long long pairs = 2'000'000;
        input = (text == 3 ? "OFF\n" : "SKEL\n") + std::to_string(vertices) + ' ' + std::to_string(pairs) +
                (text == 3 ? " 0\n" : "\n") + repeated("0 0 0\n", vertices);
        long long written = 0;
        for (int i = 0; i < vertices && written < pairs; ++i)
            for (int j = i + 1; j < vertices && written < pairs; ++j, ++written)
                input += "2 " + std::to_string(i) + ' ' + std::to_string(j) + '\n';
        break;
    }
    }
    const ChildOutcome child = RunWithAddressSpaceHeadroom(std::int64_t{headroomMiB} << 20, [&] {
        const ImportResult result = ImportSceneText(input);
        return result.scene ? ImportSummary(*result.scene)
                            : "line " + std::to_string(result.line) + ": " + result.error;
    });
    QVERIFY2(child.exited && child.exitCode == 0, child.report.constData());
    QCOMPARE(child.report, outcome);
}

QTEST_GUILESS_MAIN(tst_Import)
#include "tst_import.moc"
