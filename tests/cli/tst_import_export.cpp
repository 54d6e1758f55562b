// quadralis-cli import and export as a user runs them: what they write and
// print, what 'check' makes of it, their refusals, and the round trip
// generate -> export skel -> import.

#include "formats/SceneExport.h"
#include "formats/SceneImport.h"
#include "tests/formats/FormatSamples.h"
#include "tests/support/CliRunner.h"
#include "tests/support/MatrixOption.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TempDir.h"

#include <QtTest>

#include <cctype>
#include <cmath>

using namespace quadralis;

namespace {

// What 'import' adds when the file held faces or cells.
constexpr char kNote[] = "quadralis-cli import: note: a \".4d\" scene holds points and lines only: the faces and cells are not written "
                         "('export FILE --format 4off' keeps them)\n";

// A file that is missing or cannot be opened gives an empty array, the same as an empty file. A
// test that compares two files must therefore check that one of them holds something, or two
// absent files would count as equal.
QByteArray contents(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows of one part of a 'check' listing ("points", "lines", "faces",
// "cells"), each split into its words after the row's number.
QList<QList<QByteArray>> checkedRows(const QByteArray &listing, const QByteArray &part)
{
    // A heading is a line of exactly two words whose first does not start with a digit: "points
    // 16" sets the current part, while a row such as "1 0 0 0 0" belongs to the part named last.
    // The digit test keeps a numbered row with a single value from passing for a heading. The
    // empty piece after the last newline has one word and is dropped.
    QList<QList<QByteArray>> rows;
    QByteArray current;
    for (const QByteArray &line : listing.split('\n')) {
        QList<QByteArray> words = line.split(' ');
        // The isEmpty() test comes first because words[0][0] needs a character, and a line that
        // starts with a space splits into an empty first word. The cast is needed as std::isdigit
        // is undefined for negative char values.
        if (words.size() == 2 && !words[0].isEmpty() && !std::isdigit(static_cast<unsigned char>(words[0][0]))) {
            current = words[0];
            continue;
        }
        if (current == part && words.size() > 1) {
            words.removeFirst();
            rows.append(words);
        }
    }
    return rows;
}

// The points of a 'check' listing, X Y Z W each.
QList<QList<double>> checkedPoints(const QByteArray &listing)
{
    QList<QList<double>> points;
    for (const QList<QByteArray> &row : checkedRows(listing, "points")) {
        QList<double> p;
        for (const QByteArray &word : row)
            p.append(word.toDouble());
        points.append(p);
    }
    return points;
}

// The numbers are kept as printed, counting points from 1, so a caller that looks up a point takes
// 1 off. Each row must have two words after its own number, as both are read without a size test.
QList<QPair<int, int>> checkedLines(const QByteArray &listing)
{
    QList<QPair<int, int>> lines;
    for (const QList<QByteArray> &row : checkedRows(listing, "lines"))
        lines.append({row[0].toInt(), row[1].toInt()});
    return lines;
}

}  // namespace

// Each test runs the program through RunCli and judges it by its exit code, standard output and
// standard error, or by the files it leaves. Results are mostly read back by running 'check' on
// the written file, whose listing the helpers above take apart. Exit code 1 stands for a file that
// could not be used and 2 for a wrong command line. A slot whose name ends in _data fills the
// table for the slot it is named after, which Qt Test then calls once for each row.
class tst_ImportExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importSamples_data();
    void importSamples();
    void tesseractHasEdgesOfOneLength();
    void importNotesTheEdgeCount();
    void importRefusals_data();
    // Keep this slot ahead of importOutOfMemory: Qt Test runs slots in the order of their
    // declaration, both use the name never-written.4d in the same fixture folder, and the later
    // one ends with an import that succeeds and leaves that file behind.
    void importRefusals();
    void importOutOfMemory();
    void usage_data();
    void usage();
    void helpListsTheTables();
    void roundTrip_data();
    void roundTrip();
    void fourOffRoundTrip_data();
    void fourOffRoundTrip();
    void fourOffOfAFileWithoutFaces();
    void renderReadsAnImportableFile();
    void exportSkelToFile();
    void exportObj_data();
    void exportObj();
    void exportObjStereographic();
    void exportObjLeavesOutWhatFailsToProject();
    void exportRefusesSceneThatDoesNotLoad();

private:
    // One folder serves all the tests, and names such as made.4d are written again for each data
    // row. A test has to write its own input before reading it and cannot count on a name being
    // unused.
    FixtureDir fixtures;
};

void tst_ImportExport::initTestCase()
{
    // A failure here makes Qt Test skip the other slots, so a program that was not built is
    // reported once, with the path where it was looked for.
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
}

void tst_ImportExport::importSamples_data()
{
    // The column err is the whole of standard error, so kNote is added just to the rows whose file
    // has faces. The line counts show that an edge shared by several faces is written once: the
    // cube's 6 squares have 24 sides, two to an edge, which makes 12 lines, and the tesseract's 24
    // squares have 96 sides, three to an edge, which makes 32.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("firstComment");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("lines");
    QTest::newRow("4OFF") << "tesseract.off" << QByteArray("4OFF of 16 vertices, 24 faces, 8 cells")
                          << QByteArray("quadralis-cli import: imported 16 points, 32 lines, 24 faces and 8 cells from 4OFF\n") + kNote
                          << 16 << 32;
    QTest::newRow("homogeneous 4OFF")
        << "cube-homogeneous.off" << QByteArray("homogeneous 4OFF of 8 vertices, 6 faces")
        << QByteArray("quadralis-cli import: imported 8 points, 12 lines and 6 faces from homogeneous 4OFF\n") + kNote << 8 << 12;
    QTest::newRow("nOFF 4") << "5-cell.off" << QByteArray("nOFF 4 of 5 vertices, 10 faces")
                            << QByteArray("quadralis-cli import: imported 5 points, 10 lines and 10 faces from nOFF 4\n") + kNote << 5 << 10;
    QTest::newRow("OFF") << "cube-colours.off" << QByteArray("OFF of 8 vertices, 6 faces")
                         << QByteArray("quadralis-cli import: imported 8 points, 12 lines and 6 faces from OFF; 5 colours dropped\n") + kNote << 8
                         << 12;
    // Polylines are cut into their segments, so 3 polylines give 6 lines here. A SKEL file holds
    // no faces, hence no note, and the single dropped colour checks the singular wording.
    QTest::newRow("SKEL") << "square-path.skel" << QByteArray("SKEL of 5 vertices, 3 polylines")
                          << QByteArray("quadralis-cli import: imported 5 points and 6 lines from SKEL; 1 colour dropped\n") << 5 << 6;
    QTest::newRow("nSKEL 4") << "triangle-xw.skel" << QByteArray("nSKEL 4 of 4 vertices, 2 polylines")
                             << QByteArray("quadralis-cli import: imported 4 points and 4 lines from nSKEL 4\n") << 4 << 4;
}

void tst_ImportExport::importSamples()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, firstComment);
    QFETCH(QByteArray, err);
    QFETCH(int, points);
    QFETCH(int, lines);
    const QString path = SamplePath(file);
    const CliResult r = RunCli({"import", path});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, err);
    // The comments name the path exactly as it was given on the command line, so the expected text
    // is built from the same string that was passed to RunCli.
    QVERIFY(r.out.startsWith("# Imported from " + path.toUtf8() + ", " + firstComment + "\r\n# Made by: quadralis-cli import " +
                             path.toUtf8() + "\r\n"));
    // The two counts agree only if each newline has a carriage return before it, so a single bare
    // newline anywhere in the scene fails the test.
    QCOMPARE(r.out.count('\n'), r.out.count("\r\n"));

    const std::string scene = fixtures.path("imported.4d");
    QCOMPARE(RunCli({"import", path, "-o", QString::fromStdString(scene)}).exitCode, 0);
    // The file has to match standard output byte for byte, including the "Made by" comment. That
    // comment therefore leaves out the -o option and its file name.
    QCOMPARE(contents(scene), r.out);
    const CliResult checked = RunCli({"check", QString::fromStdString(scene)});
    QCOMPARE(checked.exitCode, 0);
    QVERIFY(checked.out.startsWith("points " + QByteArray::number(points) + "\n"));
    QVERIFY(checked.out.contains("\nlines " + QByteArray::number(lines) + "\n"));
}

void tst_ImportExport::tesseractHasEdgesOfOneLength()
{
    const std::string scene = fixtures.path("tesseract.4d");
    QCOMPARE(RunCli({"import", SamplePath("tesseract.off"), "-o", QString::fromStdString(scene)}).exitCode, 0);
    const CliResult checked = RunCli({"check", QString::fromStdString(scene)});
    const QList<QList<double>> points = checkedPoints(checked.out);
    const QList<QPair<int, int>> lines = checkedLines(checked.out);
    // The counts are checked before the loop, because with no lines the loop would pass without
    // having compared a length.
    QCOMPARE(points.size(), 16);
    QCOMPARE(lines.size(), 32);
    // Counts alone would not notice edges drawn between the wrong corners. Corners that differ by
    // 2 in one coordinate are sqrt(4) = 2 apart, while a diagonal across a square face would
    // measure sqrt(8), about 2.83, and fail.
    for (const auto &[a, b] : lines) {
        double sum = 0;
        // All four coordinates enter the sum, so an edge running along W counts like the others.
        for (int k = 0; k < 4; ++k)
            sum += std::pow(points[a - 1][k] - points[b - 1][k], 2);
        QCOMPARE(std::sqrt(sum), 2.0);
    }
}

void tst_ImportExport::importNotesTheEdgeCount()
{
    // The header claims 6 edges, but its one face has 4 sides. The faces decide what is written,
    // and the disagreement earns a note without failing the import.
    const std::string path =
        fixtures.write("square.off", "OFF\n4 1 6\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n");
    const CliResult r = RunCli({"import", QString::fromStdString(path)});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray("quadralis-cli import: note: the header gives 6 edges, the faces 4; 4 lines written\n"
                               "quadralis-cli import: imported 4 points, 4 lines and 1 face from OFF\n") + kNote);
    // The face 0 1 2 3 becomes lines that count from 1. Its closing side, from 3 back to 0, is
    // written as (1-4) with the smaller number first, and the three coordinates of an OFF vertex
    // get a W of 0.
    QVERIFY(r.out.endsWith("[0,1,0,0]\r\n(1-2)\r\n(2-3)\r\n(3-4)\r\n(1-4)\r\n"));
}

void tst_ImportExport::importRefusals_data()
{
    QTest::addColumn<QByteArray>("text");  // empty: the zero divisor sample
    QTest::addColumn<QByteArray>("err");   // after "quadralis-cli import: PATH: "
    QTest::newRow("zero divisor") << QByteArray() << QByteArray("line 7: the vertex's fourth coordinate, its divisor, is 0\n");
    // Indices count from 0, so with 2 vertices the valid ones are 0 and 1, and 2 is the first that
    // must be refused. The text has CRLF line ends, which must neither disturb the line number nor
    // the number that is read.
    QTest::newRow("index beyond the vertices")
        << QByteArray("OFF\r\n2 1 0\r\n0 0 0\r\n1 0 0\r\n2 0 2\r\n")
        << QByteArray("line 5: vertex number 2 is not below the vertex count 2\n");
    // The refused word is quoted in the message with its control characters spelled out as \x1B
    // and \x07. Printed raw, they could retitle or clear the user's terminal.
    QTest::newRow("terminal controls in the file")
        << QByteArray("\x1b]0;owned\x07\x1b[2J OFF\n")
        << QByteArray("line 1: '\\x1B]0;owned\\x07\\x1B[2J' is not a format keyword (4OFF, nOFF, OFF, nSKEL or SKEL)\n");
    // The token is 1048576 digits and an x. The message quotes its first 40 characters and then an
    // ellipsis, whose three UTF-8 bytes are written out here, so a huge token cannot flood the
    // terminal.
    QTest::newRow("a 1 MB token") << "OFF\n1 0 0\n0 0 " + QByteArray(1 << 20, '1') + "x\n"
                                  << "line 3: coordinate '" + QByteArray(40, '1') + "\xE2\x80\xA6' is not a finite number\n";
    QTest::newRow("too many points") << QByteArray::fromStdString(PointsOff(40000))
                                     << QByteArray("line 2: Too many points in input file: 40000 (at most 32767)\n");
    // Refused at the first line past the limit: 2 header lines, 257 vertices, 32768 pairs.
    QTest::newRow("too many lines") << QByteArray::fromStdString(PairsSkel(257, 32896))
                                    << QByteArray("line 33027: Too many lines in input file: more than 32767 (at most 32767)\n");
}

void tst_ImportExport::importRefusals()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, err);
    // Only the zero divisor row leaves its text empty, and it takes the sample file instead. A new
    // row meant to test an empty file would need another marker.
    const QString path = text.isEmpty() ? SamplePath("zero-divisor.off")
                                        : QString::fromStdString(fixtures.write("refused.off", text));
    const QString out = QString::fromStdString(fixtures.path("never-written.4d"));
    // The same refusal is expected with and without -o. Standard output must stay empty in both
    // runs, so that a pipe never receives the start of a scene that is then refused.
    for (const QStringList &args : {QStringList{"import", path}, QStringList{"import", path, "-o", out}}) {
        const CliResult r = RunCli(args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, "quadralis-cli import: " + path.toUtf8() + ": " + err);
        QVERIFY(r.out.isEmpty());
    }
    QVERIFY2(!QFile::exists(out), "a refused import wrote its output");
}

// Memory that runs out after the file is read (the scene, the text written)
// ends the import as it ends a load: a message, exit 1, nothing at -o.
void tst_ImportExport::importOutOfMemory()
{
    // AddressSanitizer reserves a very large range of addresses for its shadow memory, so its
    // programs fail to start under the limit set below.
    if (kAddressSanitizer)
        QSKIP("AddressSanitizer cannot run under an address-space limit");
    // The largest scene, in long numbers: megabytes of scene and text beyond the file.
    std::string text = "nSKEL 4\n32767 32767\n";
    // 32767 is the most points and the most lines an import accepts, so this file is as large as
    // it can be and still valid. A vertex row has 86 bytes, which makes about 2.8 MB for the
    // vertices.
    for (int v = 0; v < 32767; ++v)
        text += "-1.23456789012345e-300 -2.3456789012345e-300 -3.456789012345e-300 -4.56789012345e-300\n";
    // Each polyline is a single segment. The remainder closes the ring: the last one runs from
    // vertex 32766 to 32767 % 32767 = 0, which gives as many lines as points without an index out
    // of range.
    for (int v = 0; v < 32767; ++v)
        text += "2 " + std::to_string(v) + ' ' + std::to_string((v + 1) % 32767) + '\n';
    const QString path = QString::fromStdString(fixtures.write("largest.skel", QByteArray::fromStdString(text)));
    const QString tiny = QString::fromStdString(fixtures.write("tiny.skel", "SKEL\n1 0\n0 0 0\n"));
    const QString out = QString::fromStdString(fixtures.path("never-written.4d"));
    // What the program needs for a tiny import, and room for the file's text
    // beside it: too little for the scene that follows.
    const rlim_t needed = SmallestAddressSpace({"import", tiny, "-o", out}, rlim_t(16) << 20, rlim_t(1) << 30, 64 << 10);
    QVERIFY(needed > 0);
    // The tiny imports used for the measurement were given the same output name. Their file has to
    // go first, or the check after the limited run would find it and blame that run.
    QFile::remove(out);
    // The text is about 3.25 million bytes, and 256 KB come on top. The margin must be large
    // enough for the file to be read and too small for the scene and its text, so a change in
    // either size may call for a new margin.
    const rlim_t limit = needed + rlim_t(text.size()) + (256 << 10);
    const CliResult r = RunCli({"import", path, "-o", out}, LimitedRun(LimitInChild(RLIMIT_AS, limit)));
    QCOMPARE(r.err, "quadralis-cli import: File cannot be read: " + path.toUtf8() + " (out of memory)\n");
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(!QFile::exists(out), "an import out of memory wrote its output");
    // With room it imports.
    QCOMPARE(RunCli({"import", path, "-o", out}).exitCode, 0);
}

void tst_ImportExport::usage_data()
{
    // The rows with exit code 2 are faults of the command line, and those with 1 name a file that
    // is not there to be read. Only the start of the message is given, which leaves out what
    // follows, such as the folder's path or the rest of a sentence.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errStart");
    const QString off = SamplePath("tesseract.off");
    // The environment variable must be set by whoever starts the test. Without it the path would
    // begin at /data, and tests that read this scene would fail.
    const QString scene = qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/hypercube.4d";
    QTest::newRow("import: no file") << QStringList{"import"} << 2 << "quadralis-cli import: FILE: missing the file";
    QTest::newRow("import: two files") << QStringList{"import", off, off} << 2
                                       << "quadralis-cli import: " + off + ": only one file can be imported";
    QTest::newRow("import: unknown option") << QStringList{"import", off, "--zoom", "1,2"} << 2
                                            << "quadralis-cli import: --zoom: unknown option";
    QTest::newRow("import: -o without a name") << QStringList{"import", off, "-o"} << 2
                                               << "quadralis-cli import: -o: needs a value (OUT.4d)";
    QTest::newRow("import: missing file") << QStringList{"import", "no-such.off"} << 1
                                          << "quadralis-cli import: File does not exist: no-such.off\n";
    // A folder exists but is no scene file, and it gets the same message as a name that is not
    // there.
    QTest::newRow("import: a folder") << QStringList{"import", qEnvironmentVariable("QUADRALIS_SOURCE_DIR")} << 1
                                      << "quadralis-cli import: File does not exist: ";
    QTest::newRow("export: no format") << QStringList{"export", scene} << 2
                                       << "quadralis-cli export: --format: missing the format (skel|4off|obj|stl)";
    QTest::newRow("export: unknown format") << QStringList{"export", scene, "--format", "png"} << 2
                                            << "quadralis-cli export: --format: expected skel|4off|obj|stl, got 'png'";
    // The skel format writes the points untouched by any view, so a view option is refused instead
    // of being ignored without a word. This row also uses the --format=skel spelling, where others
    // pass the value as a separate word.
    QTest::newRow("export: skel has no view") << QStringList{"export", scene, "--format=skel", "--rotate", "XW=30"}
                                              << 2
                                              << "quadralis-cli export: --rotate: the skel format is written without "
                                                 "the view";
    QTest::newRow("export: skel has no matrix")
        << QStringList{"export", scene, "--format=skel", "--matrix", RotationMatrixOption(0, 1, 10)} << 2
        << "quadralis-cli export: --matrix: the skel format is written without ";
    // Q is not one of the axes X, Y, Z and W, so the value is refused although it has the right
    // shape.
    QTest::newRow("export: bad turn") << QStringList{"export", scene, "--format", "obj", "--rotate", "XQ=30"} << 2
                                      << "quadralis-cli export: --rotate: expected PLANE=DEG";
    QTest::newRow("export: a render option") << QStringList{"export", scene, "--format", "obj", "--fov", "60"} << 2
                                             << "quadralis-cli export: --fov: unknown option";
    QTest::newRow("export: no file") << QStringList{"export", "--format", "obj"} << 2
                                     << "quadralis-cli export: FILE: missing the scene file";
    // Both the bad value and, in the next row, the bad option name come from the user and are
    // echoed, so their escape characters must be spelled out in the message.
    QTest::newRow("export: a format of terminal controls") << QStringList{"export", scene, "--format", "\x1b[2J"} << 2
                                                           << "quadralis-cli export: --format: expected skel|4off|obj|stl, "
                                                              "got '\\x1B[2J'";
    QTest::newRow("export: an option of terminal controls") << QStringList{"export", scene, "--\x1b[2J"} << 2
                                                            << "quadralis-cli export: --\\x1B[2J: unknown option";
}

void tst_ImportExport::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, errStart);
    const CliResult r = RunCli(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(r.err).startsWith(errStart), r.err.constData());
    // Messages go to standard error alone, so output sent on to a file or a pipe stays empty when
    // the command line is wrong.
    QVERIFY(r.out.isEmpty());
}

void tst_ImportExport::helpListsTheTables()
{
    const CliResult import = RunCli({"import", "--help"});
    QCOMPARE(import.exitCode, 0);
    QVERIFY(import.out.startsWith("Usage: quadralis-cli import FILE [-o OUT.4d]\n"));
    // The expected entries come from the same tables that are linked into this test, so a reader
    // added to SceneReaders() without a line in the help fails here with its keyword as the
    // message. The writers are checked in the same way below.
    for (const SceneReaderInfo &r : SceneReaders())
        QVERIFY2(import.out.contains(QByteArray("  ") + r.keyword + ' '), r.keyword);
    const CliResult exportHelp = RunCli({"export", "--help"});
    QCOMPARE(exportHelp.exitCode, 0);
    QVERIFY(exportHelp.out.startsWith("Usage: quadralis-cli export FILE --format skel|4off|obj|stl"));
    for (const SceneWriterInfo &w : SceneWriters())
        QVERIFY2(exportHelp.out.contains(QByteArray("\n  ") + w.name + ' '), w.name);
    const CliResult all = RunCli({"--help"});
    QVERIFY(all.out.contains("\n  import   "));
    QVERIFY(all.out.contains("\n  export   "));
}

void tst_ImportExport::roundTrip_data()
{
    // A row fills exactly one of the two columns: arguments for 'generate', or the text of a
    // scene. An empty text is what makes roundTrip run the generator.
    QTest::addColumn<QStringList>("generate");
    QTest::addColumn<QByteArray>("text");  // the scene, when not generated
    QTest::newRow("5-cell") << QStringList{"5-cell"} << QByteArray();
    QTest::newRow("tesseract") << QStringList{"tesseract"} << QByteArray();
    QTest::newRow("24-cell") << QStringList{"24-cell"} << QByteArray();
    QTest::newRow("600-cell") << QStringList{"600-cell"} << QByteArray();
    QTest::newRow("duoprism 5 7") << QStringList{"duoprism", "5", "7"} << QByteArray();
    QTest::newRow("3-sphere 6") << QStringList{"3-sphere", "6"} << QByteArray();
    QTest::newRow("a line repeated, reversed, from a point to itself")
        << QStringList() << QByteArray("[0,0,0,0]\r\n[1,0,0,0]\r\n[0,1,0,0]\r\n(1-2)(2-3)(1-2)(2-1)(3-3)(1-2)\r\n");
}

void tst_ImportExport::roundTrip()
{
    QFETCH(QStringList, generate);
    QFETCH(QByteArray, text);
    // For a scene given as text, a made-up successful result takes the place of the generator's,
    // so the steps below are the same for both kinds of row.
    const CliResult made = text.isEmpty() ? RunCli(QStringList{"generate"} + generate) : CliResult{0, text, {}};
    QCOMPARE(made.exitCode, 0);
    const QString scene = QString::fromStdString(fixtures.write("made.4d", made.out));
    const CliResult skel = RunCli({"export", scene, "--format", "skel"});
    QCOMPARE(skel.exitCode, 0);
    // The nSKEL 4 form carries four coordinates for each point, which plain SKEL does not, so W
    // survives the trip.
    QVERIFY(skel.out.startsWith("nSKEL 4\n"));
    const QString skelPath = QString::fromStdString(fixtures.write("made.skel", skel.out));
    const QString back = QString::fromStdString(fixtures.path("back.4d"));
    const CliResult imported = RunCli({"import", skelPath, "-o", back});
    QCOMPARE(imported.exitCode, 0);

    const CliResult before = RunCli({"check", scene});
    const CliResult after = RunCli({"check", back});
    QCOMPARE(after.exitCode, 0);
    // The whole listings are compared, so the order of points and lines and the printed
    // coordinates must survive as well as the counts. This works because 'check' does not print
    // the name of the file, which differs between the two runs.
    QCOMPARE(after.out, before.out);
    // The expected counts are taken from the listing of the first scene, so the table needs no
    // numbers. The wording is the plural one, and a row with a single point or line would not
    // match it.
    const QByteArray counts = QByteArray::number(checkedPoints(before.out).size()) + " points and " +
                              QByteArray::number(checkedLines(before.out).size()) + " lines";
    QCOMPARE(skel.err, "quadralis-cli export: exported " + counts + " as skel\n");
    QCOMPARE(imported.err, "quadralis-cli import: imported " + counts + " from nSKEL 4\n");
}

void tst_ImportExport::fourOffRoundTrip_data()
{
    QTest::addColumn<QStringList>("generate");
    QTest::addColumn<int>("faces");
    QTest::addColumn<int>("cells");
    // The face and cell counts are those of the known solids. For the 5 by 7 duoprism they are 5 *
    // 7 = 35 squares, 7 pentagons and 5 heptagons, 47 faces in all, and 7 + 5 = 12 prisms as
    // cells. The 8 by 6 torus has 8 * 6 = 48 squares.
    QTest::newRow("5-cell") << QStringList{"5-cell"} << 10 << 5;
    QTest::newRow("24-cell") << QStringList{"24-cell"} << 96 << 24;
    QTest::newRow("truncated tesseract") << QStringList{"truncated-tesseract"} << 88 << 24;
    QTest::newRow("grand antiprism") << QStringList{"grand-antiprism"} << 720 << 320;
    QTest::newRow("duoprism 5 7") << QStringList{"duoprism", "5", "7"} << 47 << 12;
    QTest::newRow("Clifford torus 8 6: squares, no cells") << QStringList{"clifford-torus", "8", "6"} << 48 << 0;
}

void tst_ImportExport::fourOffRoundTrip()
{
    // generate --format 4off, then export of that file as 4off, then 'check'
    // of both: the same points, lines, faces and cells, listed alike.
    QFETCH(QStringList, generate);
    QFETCH(int, faces);
    QFETCH(int, cells);
    const CliResult made = RunCli(QStringList{"generate"} + generate + QStringList{"--format", "4off"});
    QCOMPARE(made.exitCode, 0);
    QVERIFY(made.out.startsWith("4OFF\n# "));
    const QString first = QString::fromStdString(fixtures.write("made.off", made.out));
    const QString second = QString::fromStdString(fixtures.path("again.off"));
    const CliResult exported = RunCli({"export", first, "--format", "4off", "-o", second});
    QCOMPARE(exported.exitCode, 0);

    const CliResult before = RunCli({"check", first});
    const CliResult after = RunCli({"check", second});
    QCOMPARE(before.exitCode, 0);
    QCOMPARE(after.exitCode, 0);
    QCOMPARE(after.out, before.out);
    QVERIFY(before.out.contains("\nfaces " + QByteArray::number(faces) + "\n"));
    // The heading has to be there even for a count of zero, as the Clifford torus row expects
    // "cells 0".
    QVERIFY(before.out.contains("\ncells " + QByteArray::number(cells) + "\n"));
    const QByteArray counts = QByteArray::number(checkedPoints(before.out).size()) + " points, " +
                              QByteArray::number(checkedLines(before.out).size()) + " lines";
    QVERIFY2(exported.err.startsWith("quadralis-cli export: exported " + counts), exported.err.constData());
    // 4OFF keeps a line only as the side of a face. The words must not appear here, because each
    // line of these scenes was read from a face in the first place.
    QVERIFY(!exported.err.contains("left out"));
}

void tst_ImportExport::fourOffOfAFileWithoutFaces()
{
    // A ".4d" scene has no faces: 4OFF keeps its points, and its lines are
    // left out, as no face holds them.
    const QString scene = qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/hypercube.4d";
    const CliResult r = RunCli({"export", scene, "--format", "4off"});
    QCOMPARE(r.exitCode, 0);
    // Leaving out all 32 lines is reported but is no failure, so the exit code stays 0.
    QCOMPARE(r.err, QByteArray("quadralis-cli export: exported 16 points and 0 lines as 4off; 0 points and 32 lines left out\n"));
    // This is the line of counts in the file: 16 vertices, and zero for the other three.
    QVERIFY(r.out.contains("\n16 0 0 0\n"));
}

void tst_ImportExport::renderReadsAnImportableFile()
{
    // 'render' of the 4OFF sample draws what 'render' of its import draws.
    const QString off = SamplePath("tesseract.off");
    const QString scene = QString::fromStdString(fixtures.path("tesseract.4d"));
    QCOMPARE(RunCli({"import", off, "-o", scene}).exitCode, 0);
    const QString direct = QString::fromStdString(fixtures.path("direct.png"));
    const QString viaImport = QString::fromStdString(fixtures.path("via-import.png"));
    // The turn in XW and the colouring by W make the picture depend on the fourth coordinate, so
    // an import that lost or changed W would show.
    const QStringList view{"--rotate", "XW=30", "--rotate", "YZ=20", "--color-w", "--size", "160x120"};
    QCOMPARE(RunCli(QStringList{"render", off, "-o", direct} + view).exitCode, 0);
    QCOMPARE(RunCli(QStringList{"render", scene, "-o", viaImport} + view).exitCode, 0);
    // This must come before the comparison, since contents() gives the same empty array for two
    // pictures that were never written.
    QVERIFY(!contents(direct.toStdString()).isEmpty());
    QCOMPARE(contents(direct.toStdString()), contents(viaImport.toStdString()));
}

void tst_ImportExport::exportSkelToFile()
{
    const std::string out = fixtures.path("hypercube.skel");
    const QString scene = qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/hypercube.4d";
    const CliResult r = RunCli({"export", scene, "--format", "skel", "-o", QString::fromStdString(out)});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    // The same text as on standard output, but for the command in the first comment.
    const QByteArray written = contents(out);
    const QByteArray printed = RunCli({"export", scene, "--format", "skel"}).out;
    QVERIFY(written.startsWith("nSKEL 4\n# Exported from "));
    // "nSKEL 4" and its newline take the first 8 bytes, so a search from position 9 finds the end
    // of the second line, the comment that differs. The comparison starts at that newline and
    // covers the rest.
    QCOMPARE(written.mid(written.indexOf("\n", 9)), printed.mid(printed.indexOf("\n", 9)));
}

void tst_ImportExport::exportObj_data()
{
    QTest::addColumn<QStringList>("view");
    QTest::addColumn<QByteArray>("records");  // of the points [1,2,3,4] and [0,0,0,0]
    // X, Y and Z times ZoomW / (W + ZoomW) after the turns and the translation.
    QTest::newRow("start view: ZoomW 5")
        << QStringList{} << QByteArray("v 0.555555555555556 1.11111111111111 1.66666666666667\nv 0 0 0\n");
    // The XW button's 90 degrees take (X, W) to (-W, X).
    QTest::newRow("turned") << QStringList{"--rotate", "XW=90"}
                            << QByteArray("v -3.33333333333333 1.66666666666667 2.5\nv 0 0 0\n");
    // The order matters: the turn gives X = -4 and W = 1, the translation then makes X = -3, and 3
    // / (1 + 3) = 0.75 gives -2.25. Moving before turning would give -2.4. The 9, the first zoom
    // value, has no effect on the records.
    QTest::newRow("turned, moved, W distance 3")
        << QStringList{"--rotate=XW=90", "--translate", "1,0,0,0", "--zoom", "9,3"}
        << QByteArray("v -2.25 1.5 2.25\nv 1 0 0\n");
    // The axis numbers 3 and 0 stand for W and X in this order, and the records must equal those
    // of --rotate XW=90.
    QTest::newRow("turned by the matrix of XW 90") << QStringList{"--matrix", RotationMatrixOption(3, 0, 90)}
                                                   << QByteArray("v -3.33333333333333 1.66666666666667 2.5\nv 0 0 0\n");
    // Row by row: the first row gives X from W.
    QTest::newRow("a matrix that is no rotation")
        << QStringList{"--matrix", "0,0,0,1,0,1,0,0,0,0,1,0,0,0,0,0"} << QByteArray("v 4 2 3\nv 0 0 0\n");
    QTest::newRow("orthographic: W dropped") << QStringList{"--projection", "orthographic", "--zoom", "5,1"}
                                             << QByteArray("v 1 2 3\nv 0 0 0\n");
}

// Stereographic lines are polylines through the shadow of their arcs; a
// point at the pole is left out with its lines.
void tst_ImportExport::exportObjStereographic()
{
    const QString scene =
        QString::fromStdString(fixtures.write("arc.4d", "[2,0,0,0]\r\n[0,2,0,0]\r\n[0,0,0,2]\r\n(1-2)(2-3)\r\n"));
    // The first two points lie on the circle of radius 2 where Z and W are 0, and the third lies
    // on the W axis, at the pole. The line (2-3) is lost with it.
    const CliResult r = RunCli({"export", scene, "--format", "obj", "--projection", "stereographic"});
    QCOMPARE(r.exitCode, 0);
    // The summary counts points and lines of the scene, so the arc is one line however many
    // vertices it is drawn with. Those extra vertices are named apart, and their number is left
    // open here.
    QVERIFY2(r.err.startsWith("quadralis-cli export: exported 2 points and 1 line as obj (the lines through "),
             r.err.constData());
    QVERIFY2(r.err.endsWith(" more vertices); 1 point and 1 line left out\n"), r.err.constData());
    const QList<QByteArray> rows = r.out.split('\n');
    QList<QByteArray> lines;
    int vertices = 0;
    for (const QByteArray &row : rows) {
        if (row.startsWith("v ")) {
            // The equator stays: each vertex on the circle of radius 2 in Z = 0.
            const QList<QByteArray> v = row.split(' ');
            QCOMPARE(v.size(), 4);
            QVERIFY(std::abs(std::hypot(v[1].toDouble(), v[2].toDouble()) - 2) < 1e-12);
            // QCOMPARE allows doubles a relative difference, which is no allowance at all next to
            // zero, so Z has to be exactly 0.
            QCOMPARE(v[3].toDouble(), 0.0);
            ++vertices;
        } else if (row.startsWith("l ")) {
            lines << row;
        }
    }
    // The arc must be one record and not one for each piece. The scene's own points come first as
    // vertices 1 and 2 and the added ones follow from 3, so the path reads 1, 3, and so on, and
    // ends at 2.
    QCOMPARE(lines.size(), 1);
    const QList<QByteArray> path = lines[0].split(' ');
    QCOMPARE(path.size(), vertices + 1);  // "l", then every vertex once
    QCOMPARE(path[1], QByteArray("1"));
    QCOMPARE(path[2], QByteArray("3"));
    QCOMPARE(path.back(), QByteArray("2"));
    // A chord of a quarter of a circle of radius 2 within 0.001 of it takes 18 pieces.
    QVERIFY(vertices >= 2 + 17);
}

void tst_ImportExport::exportObj()
{
    QFETCH(QStringList, view);
    QFETCH(QByteArray, records);
    const QString scene = QString::fromStdString(fixtures.write("one.4d", "[1,2,3,4]\r\n[0,0,0,0]\r\n(1-2)\r\n"));
    const CliResult r = RunCli(QStringList{"export", scene, "--format", "obj"} + view);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray("quadralis-cli export: exported 2 points and 1 line as obj\n"));
    // This skips the comments at the top, up to the first vertex record. With no such record the
    // search gives -1 and body becomes 0, so the comparison fails with the whole output shown.
    const qsizetype body = r.out.indexOf("\nv ") + 1;
    QCOMPARE(r.out.mid(body), records + "l 1 2\n");
}

void tst_ImportExport::exportObjLeavesOutWhatFailsToProject()
{
    // At W = -ZoomW the collapse factor is 999999999, too much for 1e300.
    const QString scene = QString::fromStdString(
        fixtures.write("gap.4d", "[1,2,3,4]\r\n[1E300,0,0,-5]\r\n[0,0,0,0]\r\n(1-2)(2-3)(3-1)(1-9)\r\n"));
    // Point 2 fails, as 1e300 * 999999999 is about 1e309 and beyond the range of a double. The
    // lines (1-2) and (2-3) go with it, and (1-9) names a point that does not exist, which makes
    // the 3 lines left out.
    const CliResult r = RunCli({"export", scene, "--format", "obj"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray("quadralis-cli export: exported 2 points and 1 line as obj; 1 point and 3 lines left out\n"));
    // The vertices are numbered anew after the gap: scene point 3 is now vertex 2, so the line
    // (3-1) is written as "l 2 1" and keeps its direction.
    QVERIFY(r.out.endsWith("\nv 0 0 0\nl 2 1\n"));
    QCOMPARE(r.out.count("\nv "), 2);
}

void tst_ImportExport::exportRefusesSceneThatDoesNotLoad()
{
    // Five coordinates are one too many for a point, so loading fails and the export ends before
    // its output file is created.
    const QString scene = QString::fromStdString(fixtures.write("bad.4d", "[1,2,3,4,5]"));
    const QString out = QString::fromStdString(fixtures.path("never.obj"));
    const CliResult r = RunCli({"export", scene, "--format", "obj", "-o", out});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QByteArray("quadralis-cli export: Error  3 in input file near line  1\n"));
    QVERIFY(!QFile::exists(out));
}

// The guiless main sets up a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_ImportExport)
#include "tst_import_export.moc"
