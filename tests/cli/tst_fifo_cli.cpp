// quadralis-cli writing onto a FIFO (-o NAME where NAME is a named pipe): one
// that no process reads is refused at once, a reader that goes away ends the
// run with "Broken pipe", and a reader that stops reading still lets SIGINT
// and SIGTERM stop animate. Every run is bounded in time, so a command that
// blocks fails instead of hanging the test.

#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quadralis;

namespace {

QString dataFile(const QString &name)
{
    return qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/" + name;
}

// Reads from `fd` until at least one byte came, or `ms` passed; false then.
bool waitForBytes(int fd, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) > 0 && (ready.revents & POLLIN)) {
            char byte;
            if (::read(fd, &byte, 1) == 1)
                return true;
        }
    }
    return false;
}

}  // namespace

class tst_FifoCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void noReaderIsRefusedAtOnce_data();
    void noReaderIsRefusedAtOnce();
    void readerThatGoesAwayIsABrokenPipe_data();
    void readerThatGoesAwayIsABrokenPipe();
    void signalStopsAWriteTheReaderKeepsWaiting_data();
    void signalStopsAWriteTheReaderKeepsWaiting();
    void standardOutputThroughItsDeviceName();

private:
    void commandRows();
    QString fifo;
    FixtureDir fixtures;
};

void tst_FifoCli::initTestCase()
{
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
    // A scene of a few MB of text: its output fills a pipe many times over.
    const CliResult torus = RunCli({"generate", "clifford-torus", "128", "127"});
    QCOMPARE(torus.exitCode, 0);
    const QString scene = QString::fromStdString(fixtures.write("torus.4d", torus.out));
    QCOMPARE(RunCli({"export", scene, "--format", "skel", "-o", QString::fromStdString(fixtures.path("torus.skel"))})
                 .exitCode,
             0);
}

void tst_FifoCli::init()
{
    fifo = QString::fromStdString(fixtures.path("out.fifo"));
    ::unlink(fifo.toLocal8Bit().constData());
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
}

// Each command that writes -o, with output far larger than a pipe holds.
void tst_FifoCli::commandRows()
{
    QTest::addColumn<QStringList>("args");  // %1: the FIFO
    const QString torus = QString::fromStdString(fixtures.path("torus.4d"));
    QTest::newRow("render") << QStringList{"render", dataFile("120-cell.4d"), "-o", "%1", "--format", "png", "--size",
                                           "2000x2000", "--color-w"};
    QTest::newRow("animate") << QStringList{"animate", dataFile("120-cell.4d"), "-o", "%1", "--format", "apng",
                                            "--spin", "XW=360", "--frames", "40", "--size", "1000x1000", "--color-w"};
    QTest::newRow("export") << QStringList{"export", torus, "--format", "skel", "-o", "%1"};
    QTest::newRow("import") << QStringList{"import", QString::fromStdString(fixtures.path("torus.skel")), "-o", "%1"};
}

void tst_FifoCli::noReaderIsRefusedAtOnce_data()
{
    commandRows();
}

void tst_FifoCli::noReaderIsRefusedAtOnce()
{
    QFETCH(QStringList, args);
    args.replaceInStrings("%1", fifo);
    QElapsedTimer clock;
    clock.start();
    const CliResult r = RunCli(args, 20000);
    QVERIFY2(r.err != "timeout", "the command waited for a reader");
    QCOMPARE(QString::fromUtf8(r.err),
             "quadralis-cli " + args[0] + ": cannot write '" + fifo + "': no process reads from it\n");
    QCOMPARE(r.exitCode, 1);
    QVERIFY(clock.elapsed() < 10000);
}

void tst_FifoCli::readerThatGoesAwayIsABrokenPipe_data()
{
    commandRows();
}

void tst_FifoCli::readerThatGoesAwayIsABrokenPipe()
{
    QFETCH(QStringList, args);
    args.replaceInStrings("%1", fifo);
    // The reader is there before the command starts, takes the first bytes and leaves.
    int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    auto closeReader = qScopeGuard([&reader] {
        if (reader >= 0)
            ::close(reader);
    });
    QProcess p;
    const auto stop = qScopeGuard([&p] {
        p.kill();
        p.waitForFinished();
    });
    p.start(CliPath(), args);
    QVERIFY(p.waitForStarted());
    QVERIFY2(waitForBytes(reader, 20000), "nothing reached the FIFO");
    ::close(reader);
    reader = -1;
    QVERIFY2(p.waitForFinished(20000), "the command kept writing to a FIFO no one reads");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);  // not ended by SIGPIPE
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             "quadralis-cli " + args[0] + ": cannot write '" + fifo + "': Broken pipe\n");
    QCOMPARE(p.exitCode(), 1);
}

void tst_FifoCli::signalStopsAWriteTheReaderKeepsWaiting_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

// A reader that takes a few bytes and then none: animate waits in a write
// once the pipe is full, and the signal still ends it, by the signal, saying
// that the FIFO holds a part of the animation.
void tst_FifoCli::signalStopsAWriteTheReaderKeepsWaiting()
{
    QFETCH(int, signal);
    const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    const auto closeReader = qScopeGuard([reader] { ::close(reader); });
    QProcess p;
    const auto stop = qScopeGuard([&p] {
        p.kill();
        p.waitForFinished();
    });
    p.start(CliPath(), {"animate", dataFile("120-cell.4d"), "-o", fifo, "--format", "apng", "--spin", "XW=360",
                        "--frames", "200", "--size", "1000x1000", "--color-w", "--threads", "2"});
    QVERIFY(p.waitForStarted());
    QVERIFY2(waitForBytes(reader, 20000), "nothing reached the FIFO");
    QThread::msleep(1000);  // the pipe fills and the writer waits
    QCOMPARE(p.state(), QProcess::Running);
    ::kill(pid_t(p.processId()), signal);
    QVERIFY2(p.waitForFinished(10000), "the signal did not stop a write that waits on the reader");
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);  // ended by the signal
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             "quadralis-cli animate: interrupted; '" + fifo + "' holds a part of the animation\n");
}

// The device name of standard output is no FIFO that waits for a reader: the
// picture goes through the pipe the test reads.
void tst_FifoCli::standardOutputThroughItsDeviceName()
{
    const CliResult r = RunCli({"render", dataFile("5-cell.4d"), "-o", "/dev/stdout", "--format", "png"});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(r.out.startsWith("\x89PNG\r\n\x1a\n"));
    const CliResult generated = RunCli({"generate", "5-cell"});
    QCOMPARE(generated.exitCode, 0);
    QVERIFY(generated.out.startsWith("#"));
}

QTEST_GUILESS_MAIN(tst_FifoCli)
#include "tst_fifo_cli.moc"
