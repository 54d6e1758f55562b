// `quadralis --help` and `--version` from the built program: printed and
// answered without a window and without a display to connect to.

#include "ui/main/ControlsHelp.h"
#include "ui/main/ViewerHelp.h"

#include <QProcess>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The viewer with no display in reach: no DISPLAY, no Wayland, and the X11
// platform asked for, so that connecting to a display fails.
Run runViewer(const QStringList &arguments, const QString &standardOutput = {})
{
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    p.setProcessEnvironment(environment);
    if (!standardOutput.isEmpty())
        p.setStandardOutputFile(standardOutput);
    p.start(qEnvironmentVariable("QUADRALIS_VIEWER"), arguments);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

}  // namespace

class tst_ViewerOptions : public QObject {
    Q_OBJECT
private slots:
    void help_data();
    void help();
    void version();
    void helpToFullDisk();
    void otherArgumentsAreAFile();
};

void tst_ViewerOptions::help_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << "--help";
    QTest::newRow("-h") << "-h";
}

void tst_ViewerOptions::help()
{
    QFETCH(QString, option);
    const Run run = runViewer({option});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // The build's folder has no installed data beside it.
    QCOMPARE(run.out, QByteArray::fromStdString(quadralis::ViewerHelpText({})));
    QVERIFY(run.out.startsWith("Usage: quadralis [FILE]\n"));
    QVERIFY(run.out.contains("PREFIX/share/quadralis"));
    QVERIFY(run.out.contains(QByteArray::fromStdString(quadralis::ControlsHelpText())));
    QVERIFY(run.out.contains("4OFF, nOFF, OFF, nSKEL or SKEL"));
    QVERIFY(run.out.contains("QUADRALIS_THREADS"));
    for (const QByteArray &line : run.out.split('\n'))
        QVERIFY2(QString::fromUtf8(line).size() <= 80, line.constData());
}

void tst_ViewerOptions::version()
{
    const Run run = runViewer({"--version"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("quadralis 1.0\n"));
    QCOMPARE(run.err, QByteArray());
}

void tst_ViewerOptions::helpToFullDisk()
{
    const Run run = runViewer({"--help"}, "/dev/full");
    QCOMPARE(run.exitCode, 1);
}

void tst_ViewerOptions::otherArgumentsAreAFile()
{
    // Only a lone option is one: with more words the line is a path, and the
    // viewer goes for a display (which is not there).
    const Run run = runViewer({"--help", "me"});
    QVERIFY(run.exitCode != 0);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("display") || run.err.contains("platform"), run.err.constData());
}

QTEST_GUILESS_MAIN(tst_ViewerOptions)
#include "tst_viewer_options.moc"
