// The same input and options give the same bytes, in every format: run
// three times, on one thread and on many (the renderer's QUADRALIS_THREADS and
// animate's frames at once), a second or more apart, the files are equal
// byte for byte.

#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QtTest>

using namespace quadralis;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file's bytes, or a folder's files by name and bytes.
QMap<QString, QByteArray> output(const QString &path)
{
    QMap<QString, QByteArray> files;
    if (!QFileInfo(path).isDir()) {
        files[QString()] = contents(path);
        return files;
    }
    const QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        files[name] = contents(dir.filePath(name));
    return files;
}

}  // namespace

class tst_Determinism : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameBytes_data();
    void sameBytes();

private:
    FixtureDir fixtures;
    QString scene;
};

// A scene large enough for the renderer to spread a frame over its threads.
void tst_Determinism::initTestCase()
{
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
    const CliResult torus = RunCli({"generate", "clifford-torus", "64", "64"});
    QCOMPARE(torus.exitCode, 0);
    scene = QString::fromStdString(fixtures.write("torus.4d", torus.out));
}

void tst_Determinism::sameBytes_data()
{
    QTest::addColumn<QStringList>("args");  // SCENE and OUT stand for the scene and the target
    QTest::addColumn<QString>("target");    // OUT's name
    const QStringList view{"--rotate", "XW=30", "--rotate", "YZ=20", "--size", "320x240"};
    const QStringList spin{"--spin", "XW=90", "--spin", "YW=45", "--frames", "5"};
    for (const char *format : {"png", "svg", "pdf"}) {
        QTest::newRow(qPrintable(QString("render %1").arg(format)))
            << QStringList{"render", "SCENE", "-o", "OUT"} + view << QString("picture.") + format;
        QTest::newRow(qPrintable(QString("render %1, stereo, pen 2").arg(format)))
            << QStringList{"render", "SCENE", "-o", "OUT", "--stereo", "--width", "2"} + view
            << QString("stereo.") + format;
        QTest::newRow(qPrintable(QString("render %1, color W and gradient").arg(format)))
            << QStringList{"render", "SCENE", "-o", "OUT", "--color-w", "--gradient"} + view
            << QString("colour.") + format;
    }
    QTest::newRow("animate apng") << QStringList{"animate", "SCENE", "-o", "OUT", "--color-w"} + spin + view
                                  << "turn.png";
    QTest::newRow("animate webp") << QStringList{"animate", "SCENE", "-o", "OUT", "--stereo"} + spin + view
                                  << "turn.webp";
    QTest::newRow("animate lossy webp") << QStringList{"animate", "SCENE", "-o", "OUT", "--quality", "60"} + spin +
                                               view
                                        << "lossy.webp";
    QTest::newRow("animate frames") << QStringList{"animate", "SCENE", "-o", "OUT", "--gradient"} + spin + view
                                    << "frames/";
}

void tst_Determinism::sameBytes()
{
    QFETCH(QStringList, args);
    QFETCH(QString, target);
    const bool animate = args.first() == "animate";
    QMap<QString, QByteArray> first;
    // One thread, many threads, and many again.
    const QList<int> threadCounts{1, 14, 14};
    for (int run = 0; run < threadCounts.size(); ++run) {
        // A file that stamped the time would differ once a second has passed.
        if (run > 0 && target.endsWith(".pdf")) {
            const qint64 second = QDateTime::currentSecsSinceEpoch();
            while (QDateTime::currentSecsSinceEpoch() == second)
                QTest::qSleep(50);
        }
        const QString out = fixtures.dir.filePath(QString("run%1-%2").arg(run).arg(target));
        QStringList runArgs = args;
        runArgs.replaceInStrings("SCENE", scene).replaceInStrings("OUT", out);
        if (animate)
            runArgs << "--threads" << QString::number(threadCounts[run] == 1 ? 1 : 8);
        CliOptions options;
        options.environment = {"QUADRALIS_THREADS=" + QString::number(threadCounts[run])};
        const CliResult r = RunCli(runArgs, options);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        const QMap<QString, QByteArray> bytes = output(out);
        QVERIFY(!bytes.isEmpty() && !bytes.first().isEmpty());
        if (run == 0)
            first = bytes;
        else
            QVERIFY2(bytes == first, qPrintable(QString("run %1 on %2 threads").arg(run).arg(threadCounts[run])));
    }
    if (target.endsWith('/'))
        QCOMPARE(first.size(), 5);
}

QTEST_GUILESS_MAIN(tst_Determinism)
#include "tst_determinism.moc"
