#include "tests/support/MemoryLimit.h"
#include "tests/support/RecordingFrontend.h"
#include "scene/SceneLoader.h"
#include "tests/support/TempDir.h"

#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quadralis;

class tst_Loader : public QObject {
    Q_OBJECT
private slots:
    void tooLargeIsRefusedUnread();
    void goodLoad();
    void failures_data();
    void failures();
    void parseErrorAfterGoodLoad();
    void noPointsAfterGoodLoad();
    void loadTwiceDiscardsRotation();
    void fifoIsNotRead();
    void unreadableFile_data();
    void unreadableFile();
    void outOfMemory();

private:
    // Loads a good two-point scene, so failures have something to keep.
    void loadGood(GlobalVariables &gv, RecordingFrontend &frontend);
    // A file of `size` bytes that takes no room on disk: one point, then NULs.
    std::string sparseScene(const QString &name, std::int64_t size);
    FixtureDir fixtures;
};

void tst_Loader::loadGood(GlobalVariables &gv, RecordingFrontend &frontend)
{
    const std::string good = fixtures.write("good scene.4d", "# two points\r\n[1,2,3,4]\r\n[5,6,7,8]\r\n(1-2)\r\n");
    LoadSceneFile(gv, good, frontend);
}

std::string tst_Loader::sparseScene(const QString &name, std::int64_t size)
{
    const std::string path = fixtures.write(name, "[1,2,3,4]\r\n");
    return ::truncate(path.c_str(), size) == 0 ? path : std::string();
}

// Runs first, while this process's peak memory is still small.
void tst_Loader::tooLargeIsRefusedUnread()
{
    const std::string path = sparseScene("huge.4d", kMaxSceneFileBytes + 1);
    QVERIFY(!path.empty());
    GlobalVariables gv;
    RecordingFrontend frontend;
    loadGood(gv, frontend);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    LoadSceneFile(gv, path, frontend);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    QCOMPARE(QString::fromStdString(frontend.messages.at(0)),
             QString::fromStdString("File too large: " + path + " (268435457 bytes, at most 268435456)"));
    QCOMPARE(frontend.messages.size(), size_t(1));
    QVERIFY(gv.FileLoaded);  // the scene on show stays
    QCOMPARE(int(gv.NumPoints), 2);
    QCOMPARE(gv.CurrentFile, fixtures.path("good scene.4d"));
    QVERIFY2(after.ru_maxrss - before.ru_maxrss < 64 * 1024,  // kilobytes: the file was never read in
             qPrintable(QString("peak grew by %1 kB").arg(after.ru_maxrss - before.ru_maxrss)));
}

void tst_Loader::goodLoad()
{
    GlobalVariables gv;
    RecordingFrontend frontend;
    loadGood(gv, frontend);
    const std::string path = fixtures.path("good scene.4d");
    QVERIFY(frontend.messages.empty());
    QCOMPARE(frontend.captions, std::vector<std::string>{"Quadralis: " + path});
    QVERIFY(gv.FileLoaded);
    QCOMPARE(gv.CurrentFile, path);
    QCOMPARE(gv.SceneFile, path);  // the scene on show comes from it
    QCOMPARE(frontend.frames, 1);
    QCOMPARE(gv.RotatedPoints.size(), size_t(3));
    QCOMPARE(gv.RotatedPoints[2], (Vector4{5, 6, 7, 8}));
    QCOMPARE(int(gv.NumLines), 1);
}

void tst_Loader::failures_data()
{
    QTest::addColumn<QString>("name");     // fixture written unless empty
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("pathToLoad");  // relative to the fixture folder
    QTest::addColumn<QString>("message");     // %1 = the full path
    QTest::addColumn<bool>("loadedAfter");
    QTest::addColumn<int>("pointsAfter");
    QTest::newRow("missing") << "" << QByteArray() << "nothing.4d" << "File does not exist: %1" << true << 2;
    QTest::newRow("directory") << "" << QByteArray() << "." << "File does not exist: %1" << true << 2;
    QTest::newRow("empty file") << "empty.4d" << QByteArray() << "empty.4d" << "File has no valid point data: %1"
                                << false << 0;
    QTest::newRow("comments only") << "c.4d" << QByteArray("# [1]\r\n") << "c.4d"
                                   << "File has no valid point data: %1" << false << 0;
    QTest::newRow("lines only") << "l.4d" << QByteArray("(1-2)") << "l.4d" << "File has no valid point data: %1"
                                << false << 0;
    QTest::newRow("lines only, more than a scene holds")
        << "many.4d" << QByteArray("(1-2)\r\n").repeated(kMaxSceneCount + 1) << "many.4d"
        << "File has no valid point data: %1" << false << 0;
    QTest::newRow("parse error") << "bad.4d" << QByteArray("[1]\r\n[2]\r\n)") << "bad.4d"
                                 << "Error  7 in input file near line  3" << true << 0;
}

void tst_Loader::failures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, pathToLoad);
    QFETCH(QString, message);
    QFETCH(bool, loadedAfter);
    QFETCH(int, pointsAfter);
    GlobalVariables gv;
    RecordingFrontend frontend;
    loadGood(gv, frontend);
    const std::string goodPath = gv.CurrentFile;
    frontend = RecordingFrontend();
    if (!name.isEmpty())
        fixtures.write(name, bytes);
    const std::string path = fixtures.path(pathToLoad);
    LoadSceneFile(gv, path, frontend);
    QCOMPARE(frontend.messages.size(), size_t(1));
    QCOMPARE(QString::fromStdString(frontend.messages[0]), message.arg(QString::fromStdString(path)));
    QVERIFY(frontend.captions.empty());
    QCOMPARE(frontend.frames, 0);  // no failure redraws
    QCOMPARE(gv.FileLoaded, loadedAfter);
    QCOMPARE(gv.CurrentFile, goodPath);
    // Where the scene was emptied, what is on show comes from no file.
    QCOMPARE(gv.SceneFile, pointsAfter > 0 ? goodPath : std::string());
    QCOMPARE(int(gv.NumPoints), pointsAfter);
    QCOMPARE(gv.RotatedPoints.size(), size_t(3));  // rotation not reset by a failure
}

void tst_Loader::parseErrorAfterGoodLoad()
{
    GlobalVariables gv;
    RecordingFrontend frontend;
    loadGood(gv, frontend);
    LoadSceneFile(gv, fixtures.write("broken.4d", "[["), frontend);
    QVERIFY(gv.FileLoaded);
    // Reload of CurrentFile brings the good scene back.
    LoadSceneFile(gv, gv.CurrentFile, frontend);
    QCOMPARE(int(gv.NumPoints), 2);
    QCOMPARE(gv.Points[1], (Vector4{1, 2, 3, 4}));
}

void tst_Loader::noPointsAfterGoodLoad()
{
    GlobalVariables gv;
    RecordingFrontend frontend;
    loadGood(gv, frontend);
    LoadSceneFile(gv, fixtures.write("nopoints.4d", "# nothing"), frontend);
    QVERIFY(!gv.FileLoaded);
    QCOMPARE(int(gv.NumLines), 0);
    QCOMPARE(gv.Points.size(), size_t(3));  // arrays unchanged, count 0
    QCOMPARE(frontend.captions.size(), size_t(1));
}

void tst_Loader::loadTwiceDiscardsRotation()
{
    GlobalVariables gv;
    RecordingFrontend frontend;
    loadGood(gv, frontend);
    gv.RotatedPoints[1] = {0, 0, 0, 0};
    loadGood(gv, frontend);
    QCOMPARE(gv.RotatedPoints[1], (Vector4{1, 2, 3, 4}));
    QCOMPARE(frontend.frames, 2);
}

void tst_Loader::fifoIsNotRead()
{
    const std::string fifo = fixtures.path("pipe.4d");
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    GlobalVariables gv;
    RecordingFrontend frontend;
    LoadSceneFile(gv, fifo, frontend);  // must return at once, not block on the pipe
    QCOMPARE(QString::fromStdString(frontend.messages.at(0)),
             QString::fromStdString("File does not exist: " + fifo));
    LoadSceneFile(gv, "/dev/null", frontend);
    QCOMPARE(QString::fromStdString(frontend.messages.at(1)), QString("File does not exist: /dev/null"));
}

void tst_Loader::unreadableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no permission") << "no permission";
    // A regular file whose read fails, for root as for anyone.
    QTest::newRow("read error") << "read error";
    // A file longer than its size says (procfs reports 0): the probe read after
    // the last expected byte finds more, which a file changing while it is read
    // would show too.
    QTest::newRow("changed while read") << "changed while read";
}

void tst_Loader::unreadableFile()
{
    QFETCH(QString, kind);
    std::string path, reason;
    if (kind == "no permission") {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        path = fixtures.write("secret.4d", "[1]");
        ::chmod(path.c_str(), 0);
        reason = "Permission denied";
    } else if (kind == "read error") {
        path = "/proc/self/mem";
        reason = "Input/output error";
    } else {
        path = "/proc/self/status";
        reason = "it changed while it was read";
    }
    GlobalVariables gv;
    RecordingFrontend frontend;
    loadGood(gv, frontend);
    LoadSceneFile(gv, path, frontend);
    QCOMPARE(QString::fromStdString(frontend.messages.at(0)),
             QString::fromStdString("File cannot be read: " + path + " (" + reason + ")"));
    QCOMPARE(frontend.messages.size(), size_t(1));
    QVERIFY(gv.FileLoaded);  // the scene on show stays
    QCOMPARE(int(gv.NumPoints), 2);
    QCOMPARE(gv.CurrentFile, fixtures.path("good scene.4d"));
}

// Memory that runs out while a file is read (an address-space limit in a
// child process that leaves no room for the file) ends in a message, with the
// scene on show kept, not in an uncaught std::bad_alloc.
void tst_Loader::outOfMemory()
{
    if (kAddressSanitizer)
        QSKIP("AddressSanitizer cannot run under an address-space limit");
    const std::string path = sparseScene("big.4d", std::int64_t{200} << 20);  // below the bound
    QVERIFY(!path.empty());
    const ChildOutcome child = RunWithAddressSpaceHeadroom(std::int64_t{64} << 20, [&] {
        GlobalVariables gv;
        RecordingFrontend frontend;
        loadGood(gv, frontend);
        frontend = RecordingFrontend();
        LoadSceneFile(gv, path, frontend);
        std::string report;
        for (const std::string &m : frontend.messages)
            report += m + '\n';
        return report + "loaded " + std::to_string(gv.FileLoaded) + ", points " + std::to_string(gv.NumPoints) +
               ", current " + gv.CurrentFile + ", frames " + std::to_string(frontend.frames);
    });
    QVERIFY2(child.exited, "the child was ended by a signal");
    QVERIFY2(child.exitCode == 0, child.report.constData());
    QCOMPARE(QString::fromStdString(child.report.toStdString()),
             QString::fromStdString("File cannot be read: " + path + " (out of memory)\nloaded 1, points 2, current " +
                                    fixtures.path("good scene.4d") + ", frames 0"));
}

QTEST_GUILESS_MAIN(tst_Loader)
#include "tst_loader.moc"
