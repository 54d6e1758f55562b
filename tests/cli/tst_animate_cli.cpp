// Runs the built quadralis-cli animate: every frame equals what render draws
// for that turn, the files read back (APNG chunk walk and Qt's PNG decoder,
// webpmux, frame names), bad options exit 2 naming the option, and neither a
// failure nor an interrupt leaves anything behind.

#include "render/pictures/Animation.h"
#include "tests/support/ApngReader.h"
#include "tests/support/CliRunner.h"
#include "tests/support/MatrixOption.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <map>

using namespace quadralis;

class tst_AnimateCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void framesAreRenderPictures_data();
    void framesAreRenderPictures();
    void fullTurnLoops();
    void matrixTurnsBeforeTheSpins();
    void webpmuxCountsTheFrames();
    void frameSequenceNames_data();
    void frameSequenceNames();
    void badOptions_data();
    void badOptions();
    void loadFailure();
    void outputFailures_data();
    void outputFailures();
    void fullDiskKeepsWhatWasThere_data();
    void fullDiskKeepsWhatWasThere();
    void interruptLeavesNothing_data();
    void interruptLeavesNothing();
    void progressOnlyOnATerminal();
    void frameRangeParts_data();
    void frameRangeParts();
    void frameRangeTasksAtOnce();
    void picturesStayWithinTheBound_data();
    void picturesStayWithinTheBound();
    void frameFolderIsReplacedAsASet_data();
    void frameFolderIsReplacedAsASet();
    void shorterRunTakesAwayItsStaleFrames_data();
    void shorterRunTakesAwayItsStaleFrames();
    void sameReasonForEveryFormat_data();
    void sameReasonForEveryFormat();

private:
    QString scene() const { return QString::fromStdString(fixtures.path("scene.4d")); }
    FixtureDir fixtures;
};

using Spins = QList<QPair<QString, double>>;
using FrameParts = QList<QPair<int, int>>;  // first..last of each run

namespace {

// A tesseract with one corner pulled out in W, so that every turn shows.
QByteArray tesseract()
{
    QByteArray text;
    for (int i = 0; i < 16; ++i) {
        const double w = i == 15 ? 1.6 : (i & 8 ? 1 : -1);
        text += QString("[%1,%2,%3,%4]\r\n")
                    .arg(i & 1 ? 1 : -1)
                    .arg(i & 2 ? 1 : -1)
                    .arg(i & 4 ? 1 : -1)
                    .arg(w)
                    .toLatin1();
    }
    for (int i = 0; i < 16; ++i)
        for (int bit = 1; bit < 16; bit <<= 1)
            if (!(i & bit))
                text += QString("(%1-%2)\r\n").arg(i + 1).arg((i | bit) + 1).toLatin1();
    return text;
}

QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// The angle text of frame k, exact: the same double that animate computes.
QString angle(double degrees, int k, int frames)
{
    return QString::number(k * degrees / frames, 'g', 17);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QImage renderPicture(const QString &scene, const QStringList &options, const QString &path)
{
    const CliResult r = RunCli(QStringList{"render", scene, "-o", path} + options);
    if (r.exitCode != 0)
        qWarning("render failed: %s", r.err.constData());
    return rgb(QImage(path));
}

}  // namespace

void tst_AnimateCli::initTestCase()
{
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
    fixtures.write("scene.4d", tesseract());
}

void tst_AnimateCli::framesAreRenderPictures_data()
{
    QTest::addColumn<QStringList>("view");  // render's options, given to both commands
    QTest::addColumn<Spins>("spins");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("threads");

    QTest::newRow("one spin") << QStringList{} << Spins{{"XW", 360}} << 5 << "1";
    QTest::newRow("two spins after fixed turns, every option")
        << QStringList{"--rotate", "XY=30", "--rotate", "ZW=-12.5", "--stereo", "--color-w", "--gradient",
                       "--width", "2", "--depth", "7", "--translate", "0.1,0,0.2,0", "--zoom", "6,4", "--fov",
                       "70", "--size", "200x150"}
        << Spins{{"YW", 90}, {"XZ", -45}} << 6 << "3";
    QTest::newRow("a turn that does not divide evenly")
        << QStringList{"--size", "120x90"} << Spins{{"XY", 100}} << 7 << "2";
}

// Frame k is pixel for pixel 'render ... --rotate PLANE=k*DEG/N', in APNG and
// in a frame sequence, drawn on one thread or several.
void tst_AnimateCli::framesAreRenderPictures()
{
    QFETCH(QStringList, view);
    QFETCH(Spins, spins);
    QFETCH(int, frames);
    QFETCH(QString, threads);
    QTemporaryDir dir;
    QStringList spinArgs;
    for (const auto &[plane, degrees] : spins)
        spinArgs << "--spin" << plane + "=" + QString::number(degrees);
    const QString apngPath = dir.filePath("turn.png");
    const QString pattern = dir.filePath("f%d.png");
    const QStringList common = QStringList{"--frames", QString::number(frames), "--threads", threads} + spinArgs + view;
    CliResult r = RunCli(QStringList{"animate", scene(), "-o", apngPath} + common);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY2(r.err.isEmpty(), r.err.constData());  // no progress line without a terminal
    r = RunCli(QStringList{"animate", scene(), "-o", pattern} + common);
    QVERIFY2(r.exitCode == 0, r.err.constData());

    QFile file(apngPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ApngFile apng = ReadApng(file.readAll());
    QVERIFY2(apng.problem.isEmpty(), qPrintable(apng.problem));
    QCOMPARE(apng.frames.size(), frames);
    QCOMPARE(apng.plays, 0);
    QImage previous;
    for (int k = 0; k < frames; ++k) {
        QStringList turns = view;
        for (const auto &[plane, degrees] : spins)
            turns << "--rotate" << plane + "=" + angle(degrees, k, frames);
        const QImage expected = renderPicture(scene(), turns, dir.filePath("render.png"));
        QVERIFY(!expected.isNull());
        QVERIFY2(apng.frames[k].image == expected, qPrintable(QString("APNG frame %1").arg(k)));
        QVERIFY2(rgb(QImage(dir.filePath(QString("f%1.png").arg(k, 4, 10, QChar('0'))))) == expected,
                 qPrintable(QString("PNG frame %1").arg(k)));
        QVERIFY2(expected != previous, "consecutive frames differ");
        previous = expected;
    }
}

// For a whole turn, frame N (one past the last) would be frame 0: render
// with --rotate PLANE=360 draws frame 0 again, and frame 1 is not it.
void tst_AnimateCli::fullTurnLoops()
{
    QTemporaryDir dir;
    const QStringList view{"--rotate", "XY=20", "--color-w"};
    const CliResult r = RunCli(QStringList{"animate", scene(), "-o", dir.filePath("f%d.png"), "--frames", "8",
                                           "--spin", "XW=360", "--spin", "YZ=-360"} + view);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QImage frame0 = rgb(QImage(dir.filePath("f0000.png")));
    const QImage frameN = renderPicture(scene(), view + QStringList{"--rotate", "XW=360", "--rotate", "YZ=-360"},
                                        dir.filePath("n.png"));
    QVERIFY(!frame0.isNull());
    QCOMPARE(frameN, frame0);
    QVERIFY(rgb(QImage(dir.filePath("f0001.png"))) != frame0);
}

// A --matrix of a rotation stands for the same --rotate: with it every frame
// starts from the scene it turns, and the spins come after it.
void tst_AnimateCli::matrixTurnsBeforeTheSpins()
{
    QTemporaryDir dir;
    const QStringList common{"--frames", "4", "--size", "160x120", "--color-w", "--spin", "XW=360"};
    const QString byRotate = dir.filePath("rotate.png");
    const QString byMatrix = dir.filePath("matrix.png");
    CliResult r = RunCli(QStringList{"animate", scene(), "-o", byRotate, "--rotate", "YZ=25"} + common);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    r = RunCli(QStringList{"animate", scene(), "-o", byMatrix, "--matrix", RotationMatrixOption(1, 2, 25)} + common);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QFile a(byRotate), b(byMatrix);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const ApngFile rotated = ReadApng(a.readAll());
    const ApngFile turned = ReadApng(b.readAll());
    QVERIFY(rotated.problem.isEmpty() && turned.problem.isEmpty());
    QCOMPARE(turned.frames.size(), 4);
    for (int k = 0; k < 4; ++k)
        QVERIFY2(turned.frames[k].image == rotated.frames[k].image, qPrintable(QString("frame %1").arg(k)));
    QVERIFY(turned.frames[0].image != renderPicture(scene(), {"--size", "160x120", "--color-w"},
                                                     dir.filePath("still.png")));
}

void tst_AnimateCli::webpmuxCountsTheFrames()
{
    const QString webpmux = QStandardPaths::findExecutable("webpmux");
    if (webpmux.isEmpty())
        QSKIP("webpmux (package webp) is not installed");
    QTemporaryDir dir;
    for (const QStringList &quality : {QStringList{}, QStringList{"--quality", "70"}}) {
        const QString out = dir.filePath("turn.webp");
        const CliResult r = RunCli(QStringList{"animate", scene(), "-o", out, "--spin", "XW=360", "--frames", "9",
                                               "--fps", "12"} + quality);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QProcess p;
        p.start(webpmux, {"-info", out});
        QVERIFY(p.waitForFinished());
        const QByteArray info = p.readAllStandardOutput();
        QVERIFY2(info.contains("Number of frames: 9"), info.constData());
        QVERIFY2(info.contains("Loop Count : 0"), info.constData());
        QVERIFY2(info.contains(quality.isEmpty() ? "lossless" : "lossy"), info.constData());
        QVERIFY2(!info.contains(quality.isEmpty() ? "lossy" : "lossless"), info.constData());
    }
}

void tst_AnimateCli::frameSequenceNames_data()
{
    QTest::addColumn<QString>("target");  // in the temporary folder
    QTest::addColumn<QString>("folder");  // where the frames land
    QTest::addColumn<QStringList>("names");
    QTest::newRow("pattern %d") << "turn-%d.png" << "" << QStringList{"turn-0000.png", "turn-0001.png", "turn-0002.png"};
    QTest::newRow("pattern %02d") << "t%02d.png" << "" << QStringList{"t00.png", "t01.png", "t02.png"};
    QTest::newRow("new folder") << "frames/" << "frames" << QStringList{"frame0000.png", "frame0001.png", "frame0002.png"};
    QTest::newRow("existing folder") << "existing" << "existing"
                                     << QStringList{"frame0000.png", "frame0001.png", "frame0002.png"};
}

void tst_AnimateCli::frameSequenceNames()
{
    QFETCH(QString, target);
    QFETCH(QString, folder);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("existing"));
    const CliResult r =
        RunCli({"animate", scene(), "-o", dir.filePath(target), "--spin", "XW=90", "--frames", "3", "--size", "64x48"});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QString where = folder.isEmpty() ? dir.path() : dir.filePath(folder);
    QStringList expected = names;
    if (folder.isEmpty())
        expected << "existing";
    expected.sort();
    QCOMPARE(entriesOf(where), expected);
    for (const QString &name : names)
        QCOMPARE(QImage(QDir(where).filePath(name)).size(), QSize(64, 48));
}

void tst_AnimateCli::badOptions_data()
{
    QTest::addColumn<QStringList>("options");  // after "animate SCENE"
    QTest::addColumn<QByteArray>("named");
    const QStringList out{"-o", "OUT/turn.png"};
    const QStringList spin{"--spin", "XW=360"};

    QTest::newRow("frames 0") << out + spin + QStringList{"--frames", "0"} << QByteArray("--frames");
    QTest::newRow("frames above 10000") << out + spin + QStringList{"--frames", "10001"} << QByteArray("--frames");
    QTest::newRow("frames fraction") << out + spin + QStringList{"--frames", "2.5"} << QByteArray("--frames");
    QTest::newRow("frames missing value") << out + spin + QStringList{"--frames"} << QByteArray("--frames");
    QTest::newRow("fps 0") << out + spin + QStringList{"--fps", "0"} << QByteArray("--fps");
    QTest::newRow("fps above 1000") << out + spin + QStringList{"--fps", "1001"} << QByteArray("--fps");
    QTest::newRow("fps text") << out + spin + QStringList{"--fps", "fast"} << QByteArray("--fps");
    QTest::newRow("spin unknown plane") << out + QStringList{"--spin", "XX=3"} << QByteArray("--spin");
    QTest::newRow("spin without angle") << out + QStringList{"--spin", "XW"} << QByteArray("--spin");
    QTest::newRow("no spin") << out << QByteArray("--spin");
    QTest::newRow("quality 101") << QStringList{"-o", "OUT/t.webp"} + spin + QStringList{"--quality", "101"}
                                 << QByteArray("--quality");
    QTest::newRow("quality for APNG") << out + spin + QStringList{"--quality", "50"} << QByteArray("--quality");
    QTest::newRow("quality for PNG frames") << QStringList{"-o", "OUT/f%d.png"} + spin + QStringList{"--quality", "50"}
                                            << QByteArray("--quality");
    QTest::newRow("threads 0") << out + spin + QStringList{"--threads", "0"} << QByteArray("--threads");
    QTest::newRow("size as render: 0") << out + spin + QStringList{"--size", "0x10"} << QByteArray("--size");
    QTest::newRow("size as render: 8193") << out + spin + QStringList{"--size", "8193x10"} << QByteArray("--size");
    QTest::newRow("a view option of render") << out + spin + QStringList{"--width", "11"} << QByteArray("--width");
    QTest::newRow("matrix as render: 4 numbers") << out + spin + QStringList{"--matrix", "1,0,0,1"}
                                                 << QByteArray("--matrix");
    QTest::newRow("unknown option") << out + spin + QStringList{"--loop"} << QByteArray("--loop");
    QTest::newRow("no output") << spin << QByteArray("-o");
    QTest::newRow("still format") << QStringList{"-o", "OUT/turn.svg"} + spin << QByteArray("-o");
    QTest::newRow("unknown format") << out + spin + QStringList{"--format", "gif"} << QByteArray("--format");
    QTest::newRow("pattern too narrow") << QStringList{"-o", "OUT/f%01d.png"} + spin + QStringList{"--frames", "11"}
                                        << QByteArray("-o");
    QTest::newRow("two numbers in a pattern") << QStringList{"-o", "OUT/%d-%d.png"} + spin << QByteArray("-o");
    const QStringList frames{"-o", "OUT/f%d.png", "--frames", "5"};
    QTest::newRow("range backwards") << frames + spin + QStringList{"--frame-range", "3:2"} << QByteArray("--frame-range");
    QTest::newRow("range past the last frame") << frames + spin + QStringList{"--frame-range", "2:5"}
                                               << QByteArray("--frame-range");
    QTest::newRow("range below 0") << frames + spin + QStringList{"--frame-range", "-1:2"} << QByteArray("--frame-range");
    QTest::newRow("range of one number") << frames + spin + QStringList{"--frame-range", "3"}
                                         << QByteArray("--frame-range");
    QTest::newRow("range not numbers") << frames + spin + QStringList{"--frame-range", "a:b"}
                                       << QByteArray("--frame-range");
    QTest::newRow("range of an APNG") << out + spin + QStringList{"--frame-range", "0:3"} << QByteArray("--frame-range");
    QTest::newRow("range of a WebP") << QStringList{"-o", "OUT/t.webp"} + spin + QStringList{"--frame-range", "0:3"}
                                     << QByteArray("--frame-range");
}

void tst_AnimateCli::badOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, named);
    QTemporaryDir dir;
    options.replaceInStrings("OUT", dir.path());
    const CliResult r = RunCli(QStringList{"animate", scene()} + options);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("quadralis-cli animate: " + named + ":"), r.err.constData());
    // One line of what is wrong and where to look, not the whole option list.
    QVERIFY2(r.err.endsWith("\ntry 'quadralis-cli animate --help'\n"), r.err.constData());
    QCOMPARE(r.err.count('\n'), 2);
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

void tst_AnimateCli::loadFailure()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("absent.4d");
    const CliResult r = RunCli({"animate", missing, "-o", dir.filePath("t.png"), "--spin", "XW=360"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, "quadralis-cli animate: File does not exist: " + missing.toUtf8() + "\n");
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

// A target that cannot be written: exit 1 with the target and the system's
// reason, and nothing left beside it.
void tst_AnimateCli::outputFailures_data()
{
    QTest::addColumn<QString>("target");  // %1 = the temporary folder
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("apng, missing folder") << "%1/no/t.png" << QByteArray("cannot write '%1/no/t.png': No such file");
    QTest::newRow("webp, missing folder") << "%1/no/t.webp" << QByteArray("cannot write '%1/no/t.webp': No such file");
    QTest::newRow("pattern, missing folder") << "%1/no/f%d.png" << QByteArray("-o: no folder '%1/no'");
    QTest::newRow("apng onto a full device") << "/dev/full" << QByteArray("cannot write '/dev/full': No space left");
}

void tst_AnimateCli::outputFailures()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    target.replace("%1", dir.path());
    message.replace("%1", dir.path().toUtf8());
    if (target.startsWith("/dev/") && !QFileInfo::exists(target))
        QSKIP("no such device here");
    const CliResult r = RunCli({"animate", scene(), "-o", target, "--spin", "XW=360", "--frames", "4", "--format",
                                target.contains('%') ? "frames" : target.endsWith("webp") ? "webp" : "apng"});
    QCOMPARE(r.exitCode, target.contains('%') ? 2 : 1);
    QVERIFY2(r.err.contains(message), r.err.constData());
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

// A file system that takes only part of the output (a file size limit, as a
// full disk would): exit 1 naming the target and the system's reason; an
// older file at the target stays as it was and nothing else is left.
void tst_AnimateCli::fullDiskKeepsWhatWasThere_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("named");  // the file the message names
    QTest::newRow("apng") << "turn.png" << "turn.png";
    QTest::newRow("webp") << "turn.webp" << "turn.webp";
    QTest::newRow("frame sequence") << "f%d.png" << "f0000.png";
}

void tst_AnimateCli::fullDiskKeepsWhatWasThere()
{
    QFETCH(QString, target);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString old = dir.filePath(named);
    const QByteArray before("the file from before");
    QFile file(old);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
    file.close();
    const CliResult r = RunCli({"animate", scene(), "-o", dir.filePath(target), "--spin", "XW=360", "--frames", "6"},
                               LimitedRun(LimitInChild(RLIMIT_FSIZE, 2000)));
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(QString::fromUtf8(r.err), "quadralis-cli animate: cannot write '" + old + "': File too large\n");
    QCOMPARE(entriesOf(dir.path()), QStringList{named});
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void tst_AnimateCli::interruptLeavesNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("signal");
    QTest::newRow("apng, SIGINT") << "turn.png" << SIGINT;
    QTest::newRow("apng, SIGTERM") << "turn.png" << SIGTERM;
    QTest::newRow("webp, SIGINT") << "turn.webp" << SIGINT;
    QTest::newRow("frame sequence, SIGTERM") << "frames/" << SIGTERM;
}

// Signalled while it writes (its temporary file or folder is there), animate
// stops after the frame in hand, removes what it wrote and ends by the signal.
void tst_AnimateCli::interruptLeavesNothing()
{
    QFETCH(QString, target);
    QFETCH(int, signal);
    QTemporaryDir dir;
    QProcess p;
    const auto stop = qScopeGuard([&p] {
        p.kill();
        p.waitForFinished();
    });
    // 10000 frames take minutes; after a second frames are being written (the
    // temporary file may have no name to see: QSaveFile uses O_TMPFILE).
    p.start(CliPath(), {"animate", scene(), "-o", dir.filePath(target), "--spin", "XW=360", "--frames", "10000",
                        "--size", "1280x960", "--threads", "2"});
    QVERIFY(p.waitForStarted());
    QThread::msleep(1000);
    QCOMPARE(p.state(), QProcess::Running);
    ::kill(pid_t(p.processId()), signal);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);  // ended by the signal
    QVERIFY(p.readAllStandardError().contains("interrupted; nothing written"));
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

void tst_AnimateCli::progressOnlyOnATerminal()
{
    // 'script' (util-linux) gives the command a terminal.
    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty())
        QSKIP("script (util-linux) is not installed");
    QTemporaryDir dir;
    const QString command = QString("'%1' animate '%2' -o '%3' --spin XW=360 --frames 3 --size 64x48")
                                .arg(CliPath(), scene(), dir.filePath("t.png"));
    QProcess p;
    p.start(script, {"-qec", command, "/dev/null"});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray shown = p.readAllStandardOutput();
    QVERIFY2(shown.contains("frame 3 of 3, "), shown.constData());
    QVERIFY2(shown.contains(" s elapsed, 0.0 s left"), shown.constData());
}

void tst_AnimateCli::frameRangeParts_data()
{
    QTest::addColumn<QString>("target");  // in the folder; "" is the folder itself
    QTest::addColumn<FrameParts>("parts");  // one run each, in this order
    QTest::addColumn<QString>("threads");
    using Parts = FrameParts;
    QTest::newRow("folder in two parts") << "" << Parts{{0, 2}, {3, 6}} << "3";
    QTest::newRow("pattern in parts out of order") << "turn-%02d.png" << Parts{{5, 6}, {0, 0}, {1, 4}} << "2";
    QTest::newRow("one frame at a time, one thread") << "" << Parts{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5},
                                                                    {6, 6}}
                                                     << "1";
    QTest::newRow("all of them as a range") << "" << Parts{{0, 6}} << "4";
}

// A run with --frame-range writes frames A..B of the N, named as in the whole
// run and equal to its frames byte for byte, and leaves every other file of
// the folder as it was: the parts of a job array make the whole animation.
void tst_AnimateCli::frameRangeParts()
{
    QFETCH(QString, target);
    QFETCH(FrameParts, parts);
    QFETCH(QString, threads);
    const QStringList run{"--spin", "XW=360", "--spin", "YZ=90", "--frames", "7", "--size", "80x60", "--color-w"};
    QTemporaryDir whole, split;
    const QString pattern = target.isEmpty() ? QString() : "/" + target;
    CliResult r = RunCli(QStringList{"animate", scene(), "-o", whole.path() + pattern} + run);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QStringList names = entriesOf(whole.path());
    QCOMPARE(names.size(), 7);

    // What was there before: a frame of another run beyond the seven, a
    // file of the user's, and old bytes under the name of every frame.
    auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(split.path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString beyond = target.isEmpty() ? "frame0007.png" : "turn-07.png";
    put(beyond, "a frame of a longer run");
    put("notes.txt", "mine");
    for (const QString &name : names)
        put(name, "old");

    QSet<QString> written;
    for (const auto &[first, last] : parts) {
        const QString range = QString("%1:%2").arg(first).arg(last);
        r = RunCli(QStringList{"animate", scene(), "-o", split.path() + pattern, "--threads", threads, "--frame-range",
                               range} +
                   run);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        for (int k = first; k <= last; ++k)
            written.insert(names[k]);
        for (const QString &name : names) {
            const QByteArray bytes = contents(QDir(split.path()).filePath(name));
            if (written.contains(name))
                QVERIFY2(bytes == contents(QDir(whole.path()).filePath(name)), qPrintable(name));
            else
                QVERIFY2(bytes == "old", qPrintable(name + " was touched by a run of other frames"));
        }
    }
    QCOMPARE(contents(QDir(split.path()).filePath(beyond)), QByteArray("a frame of a longer run"));
    QCOMPARE(contents(QDir(split.path()).filePath("notes.txt")), QByteArray("mine"));
    QStringList everything = names + QStringList{beyond, "notes.txt"};
    everything.sort();
    QCOMPARE(entriesOf(split.path()), everything);  // no temporary folder left either
}

// The tasks of a job array start at once, into a folder none of them finds.
void tst_AnimateCli::frameRangeTasksAtOnce()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("frames/");
    const QStringList run{"--spin", "XW=360", "--frames", "12", "--size", "64x48", "--threads", "1"};
    QList<QProcess *> tasks;
    for (int t = 0; t < 4; ++t) {
        auto *task = new QProcess(this);
        const QString range = QString("%1:%2").arg(3 * t).arg(3 * t + 2);
        task->start(CliPath(), QStringList{"animate", scene(), "-o", folder, "--frame-range", range} + run);
        tasks << task;
    }
    for (QProcess *task : tasks) {
        QVERIFY(task->waitForFinished(60000));
        QVERIFY2(task->exitCode() == 0, task->readAllStandardError().constData());
        delete task;
    }
    const CliResult whole = RunCli(QStringList{"animate", scene(), "-o", dir.filePath("whole/")} + run);
    QVERIFY2(whole.exitCode == 0, whole.err.constData());
    const QStringList names = entriesOf(dir.filePath("whole"));
    QCOMPARE(names.size(), 12);
    QCOMPARE(entriesOf(folder), names);
    for (const QString &name : names)
        QVERIFY2(contents(QDir(folder).filePath(name)) ==
                     contents(QDir(dir.filePath("whole")).filePath(name)),
                 qPrintable(name));
}

// What an animation's pictures take (the threads' surfaces, the frames
// waiting to be written, the encoder's copies) stays within the budget, at
// sizes where it bounds the frames drawn at once: the most resident memory of
// the run above that of a small one.
void tst_AnimateCli::picturesStayWithinTheBound_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("frames");
    QTest::newRow("WebP, 4096x4096") << "turn.webp" << "4096x4096" << "8";
    QTest::newRow("APNG, 8192x8192") << "turn.png" << "8192x8192" << "2";
    QTest::newRow("PNG frames, 4096x4096") << "frames/" << "4096x4096" << "16";
}

void tst_AnimateCli::picturesStayWithinTheBound()
{
    QFETCH(QString, out);
    QFETCH(QString, size);
    QFETCH(QString, frames);
    if (kAddressSanitizer)
        QSKIP("AddressSanitizer's own memory would count");
    const QString input = qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/120-cell.4d";
    QTemporaryDir dir;
    const QStringList common = {"animate", input, "-o", dir.filePath(out), "--spin", "XW=360", "--color-w",
                                "--threads", "14"};
    const CliPeak small = RunCliForPeakMemory(common + QStringList{"--size", "64x48", "--frames", "2"});
    QCOMPARE(small.exitCode, 0);
    const CliPeak large = RunCliForPeakMemory(common + QStringList{"--size", size, "--frames", frames});
    QCOMPARE(large.exitCode, 0);
    const double pictures = large.peakBytes - small.peakBytes;
    QVERIFY2(pictures <= kAnimationMemoryBudget,
             qPrintable(QString("%1 MiB above a small run").arg(pictures / (1 << 20), 0, 'f', 0)));
}

// The contents of every entry of `folder` (a folder's as "<folder>").
std::map<QString, QByteArray> snapshot(const QString &folder)
{
    std::map<QString, QByteArray> files;
    for (const QString &name : entriesOf(folder)) {
        const QString path = QDir(folder).filePath(name);
        files[name] = QFileInfo(path).isDir() ? QByteArray("<folder>") : contents(path);
    }
    return files;
}

void tst_AnimateCli::frameFolderIsReplacedAsASet_data()
{
    QTest::addColumn<QString>("target");  // in the folder; "" is the folder itself
    QTest::addColumn<QString>("blocked");  // the name taken by a folder
    QTest::newRow("folder, a middle frame") << "" << "frame0003.png";
    QTest::newRow("folder, the first frame") << "" << "frame0000.png";
    QTest::newRow("pattern, the last frame") << "turn-%02d.png" << "turn-05.png";
}

// A run that cannot put one of its frames in place (a folder has the name)
// fails before any frame is replaced: the folder is as it was, every frame of
// the run before included, and nothing else is left in it.
void tst_AnimateCli::frameFolderIsReplacedAsASet()
{
    QFETCH(QString, target);
    QFETCH(QString, blocked);
    QTemporaryDir dir;
    const QString out = target.isEmpty() ? dir.path() + "/" : dir.filePath(target);
    const QStringList run{"--frames", "6", "--size", "80x60"};
    CliResult r = RunCli(QStringList{"animate", scene(), "-o", out, "--spin", "XW=360"} + run);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(QFile::remove(dir.filePath(blocked)));
    QVERIFY(QDir(dir.path()).mkdir(blocked));
    const std::map<QString, QByteArray> before = snapshot(dir.path());
    r = RunCli(QStringList{"animate", scene(), "-o", out, "--spin", "YZ=90"} + run);
    QCOMPARE(QString::fromUtf8(r.err),
             "quadralis-cli animate: cannot write '" + dir.filePath(blocked) + "': Is a directory\n");
    QCOMPARE(r.exitCode, 1);
    QVERIFY(snapshot(dir.path()) == before);
}

void tst_AnimateCli::shorterRunTakesAwayItsStaleFrames_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("second");  // the options of the second run
    QTest::addColumn<QStringList>("left");    // the frames after it, from the first run or the second
    QTest::newRow("folder, 10 then 5") << "" << QStringList{"--frames", "5"}
                                       << QStringList{"2:0", "2:1", "2:2", "2:3", "2:4"};
    QTest::newRow("pattern, 10 then 1") << "f%02d.png" << QStringList{"--frames", "1"} << QStringList{"2:0"};
    QTest::newRow("pattern, 10 then 10") << "f%02d.png" << QStringList{"--frames", "10", "--spin", "YZ=30"}
                                         << QStringList{"2:0", "2:1", "2:2", "2:3", "2:4", "2:5", "2:6", "2:7", "2:8",
                                                        "2:9"};
    QTest::newRow("folder, 10 then 12") << "" << QStringList{"--frames", "12"}
                                        << QStringList{"2:0", "2:1", "2:2", "2:3", "2:4", "2:5", "2:6", "2:7",
                                                       "2:8", "2:9", "2:10", "2:11"};
    // A part of a run touches its own frames alone.
    QTest::newRow("folder, a part 2:3 of 5") << "" << QStringList{"--frames", "5", "--frame-range", "2:3"}
                                             << QStringList{"1:0", "1:1", "2:2", "2:3", "1:4", "1:5", "1:6", "1:7",
                                                            "1:8", "1:9"};
}

// After 10 frames, a run of fewer into the same folder or pattern takes away
// the frames past its own (so 'ffmpeg -i frame%04d.png' plays it alone);
// files of other names, and frame numbers of other widths, stay.
void tst_AnimateCli::shorterRunTakesAwayItsStaleFrames()
{
    QFETCH(QString, target);
    QFETCH(QStringList, second);
    QFETCH(QStringList, left);
    QTemporaryDir dir, first, fresh;
    const auto out = [&target](const QTemporaryDir &d) { return target.isEmpty() ? d.path() + "/" : d.filePath(target); };
    const QStringList common{"animate", scene(), "--spin", "XW=360", "--size", "64x48"};
    QStringList firstRun = common + QStringList{"--frames", "10", "-o"};
    QVERIFY(RunCli(firstRun + QStringList{out(dir)}).exitCode == 0);
    QVERIFY(RunCli(firstRun + QStringList{out(first)}).exitCode == 0);
    const QStringList secondRun = common + second + QStringList{"-o"};
    QVERIFY(RunCli(secondRun + QStringList{out(fresh)}).exitCode == 0);
    QVERIFY(QFile(dir.filePath("notes.txt")).open(QIODevice::WriteOnly));
    QVERIFY(QFile(dir.filePath("frame00012.png")).open(QIODevice::WriteOnly));
    const CliResult r = RunCli(secondRun + QStringList{out(dir)});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // What the folder holds: each frame from the run the row names (1 the
    // first, 2 the second), and the two files of other names.
    const std::map<QString, QByteArray> after = snapshot(dir.path());
    std::map<QString, QByteArray> expected{{"notes.txt", {}}, {"frame00012.png", {}}};
    for (const QString &entry : left) {
        const int run = entry.section(':', 0, 0).toInt(), k = entry.section(':', 1).toInt();
        const QString name = target.isEmpty() ? QString("frame%1.png").arg(k, 4, 10, QLatin1Char('0'))
                                              : QString("f%1.png").arg(k, 2, 10, QLatin1Char('0'));
        expected[name] = contents(QDir(run == 1 ? first.path() : fresh.path()).filePath(name));
        QVERIFY2(!expected[name].isEmpty(), qPrintable(name));
    }
    QCOMPARE(after.size(), expected.size());
    for (const auto &[name, bytes] : expected) {
        QVERIFY2(after.count(name), qPrintable(name));
        QVERIFY2(after.at(name) == bytes, qPrintable(name));
    }
}

void tst_AnimateCli::sameReasonForEveryFormat_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("named");  // the file the message names
    QTest::newRow("apng") << "turn.png" << "turn.png";
    QTest::newRow("webp") << "turn.webp" << "turn.webp";
    QTest::newRow("folder") << "frames/" << "frames/frame0000.png";
    QTest::newRow("pattern") << "f%d.png" << "f0000.png";
}

// Past a file size limit that a frame's own file passes, every format names
// the system's reason, as a full disk does.
void tst_AnimateCli::sameReasonForEveryFormat()
{
    QFETCH(QString, target);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const CliResult r = RunCli({"animate", qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/120-cell.4d", "-o",
                                dir.filePath(target), "--spin", "XW=360", "--frames", "3", "--color-w"},
                               LimitedRun(LimitInChild(RLIMIT_FSIZE, 1024)));
    QCOMPARE(QString::fromUtf8(r.err), "quadralis-cli animate: cannot write '" + dir.filePath(named) + "': File too large\n");
    QCOMPARE(r.exitCode, 1);
}

QTEST_GUILESS_MAIN(tst_AnimateCli)
#include "tst_animate_cli.moc"
