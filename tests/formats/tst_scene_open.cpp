// Opening a file of any readable format as the scene on show: ".4d" through
// the loader exactly, the OFF and SKEL families through their importers, told
// apart by name and first keyword; refusals named and the scene kept.

#include "formats/SceneImport.h"
#include "formats/SceneOpen.h"
#include "scene/SceneLoader.h"
#include "tests/formats/FormatSamples.h"
#include "tests/support/RecordingFrontend.h"
#include "tests/support/TempDir.h"

#include <QtTest>

using namespace quadralis;

namespace {

// Drives OpenSceneFile with a recording frontend in place of a window, then checks both the
// resulting GlobalVariables and what the frontend was told. The import, loader and refusal tests
// start from Loaded, a state already holding this square of four points and four lines, so that a
// replaced scene and a kept one can be told apart. Functions ending in _data supply rows, and the
// matching test runs once for each row. Input comes from files written through the fixtures member
// or from the stored samples.
const QByteArray kSquare = "[1,0,0,1]\r\n[-1,0,0,1]\r\n[-1,0,0,-1]\r\n[1,0,0,-1]\r\n(1-2) (2-3) (3-4) (4-1)\r\n";

// The scene arrays of `gv` as plain lists, to compare with an import.
std::vector<Vector4> pointsOf(const GlobalVariables &gv)
{
    // Slot 0 is skipped because the scene arrays count from 1, and NumPoints sets the end: for the
    // square, elements 1 to 4 are copied.
    return std::vector<Vector4>(gv.Points.begin() + 1, gv.Points.begin() + 1 + gv.NumPoints);
}
std::vector<std::pair<int, int>> linesOf(const GlobalVariables &gv)
{
    std::vector<std::pair<int, int>> lines;
    // Endpoint numbers are passed on unshifted, so an import matches only if its pairs use the
    // same numbering as gv.Lines.
    for (int i = 1; i <= gv.NumLines; ++i)
        lines.emplace_back(int(gv.Lines[size_t(i)].X), int(gv.Lines[size_t(i)].Y));
    return lines;
}

// A state holding the square, loaded from `path`, with a turn since.
struct Loaded {
    explicit Loaded(const std::string &path)
    {
        LoadSceneFile(gv, path, frontend);
        // No corner of the square is (9,9,9,9), so this value shows whether a later open reset
        // RotatedPoints or left it alone.
        gv.RotatedPoints[1] = {9, 9, 9, 9};
        // Drops what the first load recorded, so that later checks count only the call under test.
        frontend.messages.clear();
        frontend.captions.clear();
        frontend.frames = 0;
    }
    GlobalVariables gv;
    RecordingFrontend frontend;
};

}  // namespace

class tst_SceneOpen : public QObject {
    Q_OBJECT
private slots:
    void imports_data();
    void imports();
    void fourDFileGoesToTheLoader();
    void otherNamesBySniffing_data();
    void otherNamesBySniffing();
    void refusalKeepsTheScene_data();
    void refusalKeepsTheScene();
    void fileDialogKinds();

private:
    // One object serves all the test functions, which is why several of them write square.4d again
    // with the same text.
    FixtureDir fixtures;
};

void tst_SceneOpen::imports_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("lines");
    QTest::newRow("4OFF tesseract: its faces and cells too") << "tesseract.off" << 16 << 32;
    QTest::newRow("OFF cube with colours") << "cube-colours.off" << 8 << 12;
    QTest::newRow("SKEL path with a tail") << "square-path.skel" << 5 << 6;
}

void tst_SceneOpen::imports()
{
    QFETCH(QString, sample);
    QFETCH(int, points);
    QFETCH(int, lines);
    // The square's 4 points and 4 lines differ from the counts in every row, so a scene left in
    // place cannot pass.
    Loaded f(fixtures.write("square.4d", kSquare));
    const std::string path = SamplePath(sample).toStdString();
    OpenSceneFile(f.gv, path, f.frontend);
    // The description may be evaluated even when the check passes, so messages[0] is read only if
    // there is one.
    QVERIFY2(f.frontend.messages.empty(), f.frontend.messages.empty() ? "" : f.frontend.messages[0].c_str());
    // Importing the same sample directly gives the expected arrays; the fixed counts in the rows
    // catch an error that both routes would share.
    const ImportResult expected = ImportSceneText(SampleText(sample));
    QVERIFY(expected.scene);
    QCOMPARE(int(f.gv.NumPoints), points);
    QCOMPARE(int(f.gv.NumLines), lines);
    QCOMPARE(pointsOf(f.gv), expected.scene->geometry.points);
    QCOMPARE(linesOf(f.gv), expected.scene->geometry.lines);
    QCOMPARE(f.gv.Faces, expected.scene->geometry.faces);
    QCOMPARE(f.gv.Cells, expected.scene->geometry.cells);
    // Made current as a good load is.
    QCOMPARE(f.frontend.captions, std::vector<std::string>{"Quadralis: " + path});
    QVERIFY(f.gv.FileLoaded);
    QCOMPARE(f.gv.CurrentFile, path);
    // Holds only if the (9,9,9,9) set by Loaded has been overwritten.
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);
    QCOMPARE(f.frontend.frames, 1);
}

void tst_SceneOpen::fourDFileGoesToTheLoader()
{
    // Its specified behaviour, failures included: no points leaves FileLoaded false.
    Loaded f(fixtures.write("square.4d", kSquare));
    const std::string empty = fixtures.write("comments.4d", "# nothing\r\n");
    OpenSceneFile(f.gv, empty, f.frontend);
    QCOMPARE(f.frontend.messages, std::vector<std::string>{"File has no valid point data: " + empty});
    QVERIFY(!f.gv.FileLoaded);
    // Even where the text is OFF: a ".4d" name is a scene file.
    const std::string off = fixtures.write("really-off.4d", "OFF\n1 0 0\n0 0 0\n");
    f.frontend.messages.clear();
    OpenSceneFile(f.gv, off, f.frontend);
    QCOMPARE(f.frontend.messages, std::vector<std::string>{"File has no valid point data: " + off});
}

void tst_SceneOpen::otherNamesBySniffing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("points");
    // The comment puts the keyword on the second line, so recognition has to look past the first
    // line.
    QTest::newRow("OFF text named .txt") << "cube.txt" << QByteArray("# a cube\nOFF\n2 0 0\n0 0 0\n1 1 1\n") << 2;
    QTest::newRow("scene text named .txt") << "square.txt" << kSquare << 4;
    QTest::newRow("scene text without extension") << "square" << kSquare << 4;
    QTest::newRow("upper-case .OFF") << "CUBE.OFF" << QByteArray("OFF\n3 0 0\n0 0 0\n1 1 1\n2 2 2\n") << 3;
}

void tst_SceneOpen::otherNamesBySniffing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(int, points);
    GlobalVariables gv;
    RecordingFrontend frontend;
    const std::string path = fixtures.write(name, text);
    OpenSceneFile(gv, path, frontend);
    QVERIFY(frontend.messages.empty());
    QCOMPARE(int(gv.NumPoints), points);
    QCOMPARE(gv.CurrentFile, path);
    QVERIFY(gv.FileLoaded);
}

void tst_SceneOpen::refusalKeepsTheScene_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");  // after the path
    QTest::newRow("vertex beyond its list")
        << "bad.off" << QByteArray("OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 7\n")
        << " (line 6: vertex number 7 is not below the vertex count 3)";
    QTest::newRow("not a keyword, .off name")
        << "notes.off" << QByteArray("hello\n") << " (line 1: 'hello' is not a format keyword (4OFF, nOFF, OFF, nSKEL or SKEL))";
    // An empty message means that only the start of the refusal is compared.
    QTest::newRow("homogeneous zero divisor") << "zero.off" << QByteArray(SampleText("zero-divisor.off").c_str()) << "";
}

void tst_SceneOpen::refusalKeepsTheScene()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const std::string square = fixtures.write("square.4d", kSquare);
    Loaded f(square);
    // Copied after Loaded has altered RotatedPoints, so the comparison below includes that change.
    const GlobalVariables before = f.gv;
    const std::string path = fixtures.write(name, text);
    OpenSceneFile(f.gv, path, f.frontend);
    QCOMPARE(f.frontend.messages.size(), size_t(1));
    const QString shown = QString::fromStdString(f.frontend.messages[0]);
    QVERIFY2(shown.startsWith(QString::fromStdString("File cannot be imported: " + path + " (line ")), qPrintable(shown));
    if (!message.isEmpty())
        QCOMPARE(shown, QString::fromStdString("File cannot be imported: " + path) + message);
    QCOMPARE(f.gv.Points, before.Points);
    QCOMPARE(f.gv.RotatedPoints, before.RotatedPoints);  // not even the turn undone
    QCOMPARE(f.gv.Lines, before.Lines);
    QCOMPARE(f.gv.CurrentFile, square);
    QVERIFY(f.gv.FileLoaded);
    QVERIFY(f.frontend.captions.empty());
    QCOMPARE(f.frontend.frames, 0);

    // A file that is not there gets the loader's message, whatever its name.
    f.frontend.messages.clear();
    OpenSceneFile(f.gv, fixtures.path("missing.off"), f.frontend);
    QCOMPARE(f.frontend.messages, std::vector<std::string>{"File does not exist: " + fixtures.path("missing.off")});
}

void tst_SceneOpen::fileDialogKinds()
{
    const std::vector<SceneFileKind> kinds = OpenableSceneKinds();
    // The three extra kinds are the combined entry, the 4D entry and the catch-all. A failed check
    // returns here, before the indexing below could run past the end.
    QVERIFY(kinds.size() == SceneReaders().size() + 3);
    QCOMPARE(kinds.front().description, std::string("Scenes"));
    QCOMPARE(kinds.front().patterns, (std::vector<std::string>{"*.4d", "*.off", "*.4off", "*.noff", "*.skel", "*.nskel"}));
    QCOMPARE(kinds[1].description, std::string("4D Files"));
    QCOMPARE(kinds[1].patterns, std::vector<std::string>{"*.4d"});
    // Reader i sits at i + 2, after the two leading entries, so the first reader is kinds[2].
    for (size_t i = 0; i < SceneReaders().size(); ++i)
        QCOMPARE(kinds[i + 2].description, std::string(SceneReaders()[i].keyword) + " files");
    QCOMPARE(kinds[2].patterns, (std::vector<std::string>{"*.off", "*.4off"}));
    QCOMPARE(kinds.back().description, std::string("All files"));
    QCOMPARE(kinds.back().patterns, std::vector<std::string>{"*"});
}

// No GUI application is needed, since the frontend only records calls.
QTEST_GUILESS_MAIN(tst_SceneOpen)
#include "tst_scene_open.moc"
