// Runs the built quadralis-cli check on fixture files and compares what it prints.

#include "tests/support/CliRunner.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TempDir.h"

#include <QtTest>

#include <unistd.h>

using namespace quadralis;

// Qt Test runs initTestCase first, then each test slot once for every row of the table its _data
// slot fills. Each row starts the program as a process of its own and compares exit code, standard
// output and standard error, so a new rule of the command is usually one new row and no new code.
// Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class tst_CheckCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void check_data();
    void check();
    void importedFiles_data();
    void importedFiles();
    void usage_data();
    void usage();
    void commandHelp_data();
    void commandHelp();
    void lostOutput_data();
    void lostOutput();
    void hugeFiles_data();
    void hugeFiles();

private:
    // One folder serves all rows, because Qt Test runs every slot on the same object. A file left
    // by one row is still there in the next, so a test that depends on a fresh file has to remove
    // it first, as lostOutput does.
    FixtureDir fixtures;
};

void tst_CheckCli::initTestCase()
{
    // A failure here makes Qt Test skip the other slots, so a program that was not built is
    // reported once, with its path, rather than once per row.
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
}

void tst_CheckCli::check_data()
{
    // The column types have to match the types given to QFETCH. A bare string literal in a row is
    // stored as a QString, which is why the rows wrap their texts in QByteArray.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");  // %1 = the fixture's path
    QTest::newRow("[1,2]") << QByteArray("[1,2]") << 0 << QByteArray("points 1\n1 1 2 0 0\nlines 0\nfaces 0\ncells 0\n") << QByteArray();
    // Numbers are read leniently. In the first point 2e1 gives 20, the blank inside "1 0" is
    // dropped to give 10, and x has no digits and gives 0. In the second, 3abc stops at 3, 1-2 at
    // 1 and 1.2.3 at 1.2, and the absent W is 0.
    QTest::newRow("values") << QByteArray("[-1.5, 2e1, 1 0, x]\r\n[3abc, 1-2, 1.2.3]") << 0
                            << QByteArray("points 2\n1 -1.5 20 10 0\n2 3 1 1.2 0\nlines 0\nfaces 0\ncells 0\n") << QByteArray();
    // The line break ends Y before it has a digit, so Y is 0 and the 2 on the next line is not
    // taken for it. 3 and 4 still land in Z and W.
    QTest::newRow("CR in Y") << QByteArray("[1,\r\n2,3,4]") << 0 << QByteArray("points 1\n1 1 0 3 4\nlines 0\nfaces 0\ncells 0\n")
                             << QByteArray();
    // The ends of a line are printed as written, 2.5 and 3.5, and are not checked against the
    // single point of the file. The text stops inside the third line, so its second number is lost
    // and it is listed as 1 0.
    QTest::newRow("lines") << QByteArray("(1-2)(2.5-3.5)[0.25]\r\n(1-2") << 0
                           << QByteArray("points 1\n1 0.25 0 0 0\nlines 3\n1 1 2\n2 2.5 3.5\n3 1 0\nfaces 0\ncells 0\n")
                           << QByteArray();
    // A number counts once the character after it is read. The text ends right after the 3, so Z
    // stays 0 while 1 and 2 are kept.
    QTest::newRow("open point") << QByteArray("[1,2,3") << 0 << QByteArray("points 1\n1 1 2 0 0\nlines 0\nfaces 0\ncells 0\n")
                                << QByteArray();
    // A point takes at most four coordinates, and the fifth is refused. A failed check prints
    // nothing on standard output, not even the points read before the fault.
    QTest::newRow("error 3") << QByteArray("[1,2,3,4,5]") << 1 << QByteArray()
                             << QByteArray("quadralis-cli check: Error  3 in input file near line  1\n");
    QTest::newRow("error 6 line 2") << QByteArray("[0]\r\n(-1-2)") << 1 << QByteArray()
                                    << QByteArray("quadralis-cli check: Error  6 in input file near line  2\n");
    QTest::newRow("error 8") << QByteArray("[0](1,2)") << 1 << QByteArray()
                             << QByteArray("quadralis-cli check: Error  8 in input file near line  1\n");
    // No CR LF follows the '#', so the comment swallows the point and nothing is left to list.
    QTest::newRow("no points") << QByteArray("# [1]") << 1 << QByteArray()
                               << QByteArray("quadralis-cli check: File has no valid point data: %1\n");
}

void tst_CheckCli::check()
{
    QFETCH(QByteArray, text);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const std::string path = fixtures.write(QString(QTest::currentDataTag()).remove(' ') + ".4d", text);
    const CliResult r = RunCli({"check", QString::fromStdString(path)});
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, out);
    // Most messages name no file and hold no %1; replace() leaves those as they are.
    QCOMPARE(QString::fromUtf8(r.err), QString::fromUtf8(err).replace("%1", QString::fromStdString(path)));
}

void tst_CheckCli::importedFiles_data()
{
    // A file of the OFF or SKEL family is read through its importer, faces
    // and cells kept; the name decides nothing but ".4d", which is always the
    // viewer's format.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");  // %1 = the fixture's path
    // The file gives three vertices, one face and an edge count of 0, yet three lines are
    // expected, since they come from the sides of the face. Vertices count from 0 in the file and
    // from 1 in the listing, so the face "3 0 1 2" is listed as "1 3 1 2 3".
    const QByteArray triangle = "3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    const QByteArray listed = "points 3\n1 0 0 0 0\n2 1 0 0 0\n3 0 1 0 0\nlines 3\n1 1 2\n2 2 3\n3 1 3\n"
                              "faces 1\n1 3 1 2 3\n";
    QTest::newRow("OFF") << "triangle.off" << "OFF\n" + triangle << 0 << listed + "cells 0\n" << QByteArray();
    QTest::newRow("any name") << "triangle.txt" << "# a comment first\nOFF\n" + triangle << 0 << listed + "cells 0\n"
                              << QByteArray();
    // Lines are numbered in the order the faces first use them, with the lower point first. Face 0
    // 1 2 gives 1 2, 2 3 and 1 3; face 0 1 3 adds 2 4 and 1 4; face 1 2 3 adds 3 4; the last face
    // adds none. Twelve sides thus make six lines, with no duplicates.
    QTest::newRow("4OFF with a cell")
        << "tetrahedron.4off"
        << QByteArray("4OFF\n4 4 6 1\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n3 0 1 2\n3 0 1 3\n3 1 2 3\n3 0 2 3\n"
                      "4 0 1 2 3\n")
        << 0
        << QByteArray("points 4\n1 0 0 0 0\n2 1 0 0 0\n3 0 1 0 0\n4 0 0 1 0\nlines 6\n1 1 2\n2 2 3\n3 1 3\n4 2 4\n"
                      "5 1 4\n6 3 4\nfaces 4\n1 3 1 2 3\n2 3 1 2 4\n3 3 2 3 4\n4 3 1 3 4\ncells 1\n1 4 1 2 3 4\n")
        << QByteArray();
    QTest::newRow("SKEL: lines, no faces") << "path.skel" << QByteArray("SKEL\n2 1\n0 0 0\n1 0 0\n2 0 1\n") << 0
                                           << QByteArray("points 2\n1 0 0 0 0\n2 1 0 0 0\nlines 1\n1 1 2\nfaces 0\n"
                                                         "cells 0\n")
                                           << QByteArray();
    QTest::newRow("refused: the importer's line and reason") << "bad.off" << QByteArray("OFF\n2 1 0\n0 0 0\n1 0 0\n2 0 2\n")
                                                             << 1 << QByteArray()
                                                             << QByteArray("quadralis-cli check: File cannot be imported: %1 "
                                                                           "(line 5: vertex number 2 is not below the vertex "
                                                                           "count 2)\n");
    // OFF text has no bracketed point, so the viewer's reader finds nothing. The note follows
    // because the check failed and the file has no CR LF.
    QTest::newRow(".4d is always the viewer's") << "off.4d" << "OFF\n" + triangle << 1 << QByteArray()
                                                << QByteArray("quadralis-cli check: File has no valid point data: %1\n"
                                                              "quadralis-cli check: note: this file's lines end in LF; "
                                                              "a '#' comment runs to the next CR LF\n");
    QTest::newRow("other text: the viewer's") << "square.txt" << QByteArray("[1,0]\r\n[0,1]\r\n(1-2)") << 0
                                              << QByteArray("points 2\n1 1 0 0 0\n2 0 1 0 0\nlines 1\n1 1 2\nfaces 0\n"
                                                            "cells 0\n")
                                              << QByteArray();
}

void tst_CheckCli::importedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const std::string path = fixtures.write(name, text);
    const CliResult r = RunCli({"check", QString::fromStdString(path)});
    // Standard error is compared first, so a row that fails shows the program's own message and
    // not just an unexpected exit code.
    QCOMPARE(QString::fromUtf8(r.err), QString::fromUtf8(err).arg(QString::fromStdString(path)));
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, out);
}

void tst_CheckCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errStart");
    QTest::newRow("missing file") << QStringList{"check", "/nonexistent/x.4d"} << 1
                                  << "quadralis-cli check: File does not exist: /nonexistent/x.4d\n";
    // Exit 2 means the arguments were wrong, exit 1 that the arguments were fine but the file
    // could not be used, as in the row above.
    QTest::newRow("no file argument") << QStringList{"check"} << 2
                                      << "quadralis-cli check: FILE: missing the scene file\n"
                                         "try 'quadralis-cli check --help'\n";
    QTest::newRow("two files") << QStringList{"check", "a", "b"} << 2
                               << "quadralis-cli check: b: only one scene file can be checked\n"
                                  "try 'quadralis-cli check --help'\n";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "quadralis-cli: unknown command";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "";
}

// Each command's --help shows its whole usage, not just a synopsis.
void tst_CheckCli::commandHelp_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("mentions");
    QTest::newRow("check") << "check" << QStringList{"Usage: quadralis-cli check FILE", "lines E", "faces F", "cells C"};
    QTest::newRow("render") << "render" << QStringList{"Usage: quadralis-cli render", "--rotate PLANE=DEG", "--depth DEG"};
    QTest::newRow("generate") << "generate" << QStringList{"Usage: quadralis-cli generate", "600-cell", "duoprism P Q"};
}

void tst_CheckCli::commandHelp()
{
    QFETCH(QString, command);
    QFETCH(QStringList, mentions);
    const CliResult r = RunCli({command, "--help"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    for (const QString &text : mentions)
        QVERIFY2(r.out.contains(text.toUtf8()), qPrintable(text));
}

void tst_CheckCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, errStart);
    const CliResult r = RunCli(args);
    QCOMPARE(r.exitCode, exitCode);
    // The empty case needs its own check, because startsWith() with an empty string is true for
    // any text.
    if (errStart.isEmpty())
        QVERIFY2(r.err.isEmpty(), r.err.constData());
    else
        QVERIFY2(QString::fromUtf8(r.err).startsWith(errStart), r.err.constData());
    if (exitCode == 0)
        QVERIFY(r.out.startsWith("Usage: quadralis-cli"));
    if (exitCode != 0)
        QVERIFY(r.out.isEmpty());
}

// Standard output into a file that can take only `limit` bytes, as a full disk
// would: every command that prints ends with exit 1 and says why.
void tst_CheckCli::lostOutput_data()
{
    // The test needs QUADRALIS_SOURCE_DIR set to the source tree; unset, the path would begin at
    // /data.
    const QString hypercube = qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/hypercube.4d";
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    const QString tooLarge = ": cannot write standard output: File too large\n";
    // 1 << 20 is 1048576 bytes, more than the listing needs. The casts to qint64 give the value
    // the type of its column.
    QTest::newRow("check, room for all") << QStringList{"check", hypercube} << (qint64(1) << 20) << 0 << QString();
    QTest::newRow("check, cut short") << QStringList{"check", hypercube} << qint64(100) << 1 << "quadralis-cli check" + tooLarge;
    // With a limit of 0 the first byte already fails, while 100 lets a part through. Both have to
    // end alike.
    QTest::newRow("check, no room") << QStringList{"check", hypercube} << qint64(0) << 1 << "quadralis-cli check" + tooLarge;
    QTest::newRow("generate") << QStringList{"generate", "600-cell"} << qint64(4096) << 1 << "quadralis-cli generate" + tooLarge;
    QTest::newRow("help") << QStringList{"--help"} << qint64(16) << 1 << "quadralis-cli" + tooLarge;
    QTest::newRow("check --help") << QStringList{"check", "--help"} << qint64(16) << 1 << "quadralis-cli check" + tooLarge;
}

void tst_CheckCli::lostOutput()
{
    QFETCH(QStringList, args);
    QFETCH(qint64, limit);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const QString listing = QString::fromStdString(fixtures.path("listing.txt"));
    // Removing the listing of the row before makes sure that the size measured below comes from
    // this run.
    QFile::remove(listing);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Only when the
    // signal is ignored or handled does the write fail with "File too large", so the expected exit
    // code and message also show that the program outlived the signal.
    const CliResult r = RunCli(args, LimitedRun(LimitInChild(RLIMIT_FSIZE, rlim_t(limit)), listing));
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(QString::fromUtf8(r.err), err);
    QFile written(listing);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // A run with room has to match an ordinary run byte for byte. For a cut run only the upper
    // bound is checked, as how much gets through before the failure depends on buffering.
    if (exitCode == 0)
        QCOMPARE(written.readAll(), RunCli(args).out);
    else
        QVERIFY(written.size() <= limit);
}

// Sparse files, so they take no room on disk: one point, then NULs.
void tst_CheckCli::hugeFiles_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("addressSpace");  // 0: no limit
    QTest::addColumn<QString>("err");           // %1 = the path
    // 256 MiB is 268435456 bytes and still allowed, so one byte more is the smallest size refused.
    // The inner brackets keep the shift from being read as two streamed values.
    QTest::newRow("above the bound") << (qint64(256) << 20) + 1 << qint64(0)
                                     << "quadralis-cli check: File too large: %1 (268435457 bytes, at most 268435456)\n";
    // The program itself needs well under 192 MiB; the file alone needs more.
    QTest::newRow("no memory for it") << (qint64(200) << 20) << (qint64(192) << 20)
                                      << "quadralis-cli check: File cannot be read: %1 (out of memory)\n";
}

void tst_CheckCli::hugeFiles()
{
    QFETCH(qint64, size);
    QFETCH(qint64, addressSpace);
    QFETCH(QString, err);
    // AddressSanitizer reserves a very large range of addresses for its own records, far beyond
    // this limit. The row without a limit still runs under it.
    if (addressSpace != 0 && kAddressSanitizer)
        QSKIP("AddressSanitizer cannot run under an address-space limit");
    const std::string path = fixtures.write("huge.4d", "[1,2,3,4]\r\n");
    // truncate() also lengthens a file, and the added bytes read as zero. It has to follow the
    // write, which sets the file's start.
    QCOMPARE(::truncate(path.c_str(), size), 0);
    CliOptions options;
    // A row with 0 keeps the default options; a real limit of 0 bytes would stop the program from
    // starting at all.
    if (addressSpace != 0)
        options.inChild = LimitInChild(RLIMIT_AS, rlim_t(addressSpace));
    const CliResult r = RunCli({"check", QString::fromStdString(path)}, options);
    QCOMPARE(QString::fromUtf8(r.err), err.arg(QString::fromStdString(path)));
    QCOMPARE(r.exitCode, 1);  // not ended by an abort
    QVERIFY(r.out.isEmpty());
}

// The test itself only starts processes and reads files, so an application object without a GUI is
// enough and no display is needed.
QTEST_GUILESS_MAIN(tst_CheckCli)
#include "tst_check_cli.moc"
