// 'cmake --install' of this build into a temporary prefix: programs, scenes,
// cursors, icons, the desktop entry, the ".4d" file type and the manual pages
// where a desktop and man expect them.

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <map>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys of the [Desktop Entry] group.
std::map<QString, QString> desktopEntry(const QString &path)
{
    std::map<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &raw : contents(path).split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith('['))
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.contains('='))
            keys[line.section('=', 0, 0)] = line.section('=', 1);
    }
    return keys;
}

}  // namespace

class tst_Install : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void programs();
    void scenesAndCursors();
    void icons_data();
    void icons();
    void desktopEntry();
    void desktopEntryValidates();
    void mimeType();
    void startedLikeTheMenu();
    void manualPages();
    void viewerFindsItsDataFolder();

private:
    QString installed(const QString &relative) const { return prefix.filePath(relative); }
    QTemporaryDir prefix;
    QString source;
};

void tst_Install::initTestCase()
{
    QVERIFY(prefix.isValid());
    source = qEnvironmentVariable("QUADRALIS_SOURCE_DIR");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(qEnvironmentVariable("CMAKE_COMMAND"),
                  {"--install", qEnvironmentVariable("QUADRALIS_BINARY_DIR"), "--prefix", prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    const QByteArray log = install.readAll();
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, log.constData());
}

void tst_Install::programs()
{
    for (const char *name : {"bin/quadralis", "bin/quadralis-cli"})
        QVERIFY2(QFileInfo(installed(name)).isExecutable(), name);
}

void tst_Install::scenesAndCursors()
{
    // Every scene of data/ and both cursor files, byte for byte.
    const QDir data(source + "/data");
    QStringList files = data.entryList({"*.4d"}, QDir::Files);
    QVERIFY(files.contains("hypercube.4d"));
    QVERIFY(files.contains("600-cell.4d"));
    files << "blue.ico" << "Cross.cur";
    for (const QString &name : files) {
        const QByteArray shipped = contents(installed("share/quadralis/" + name));
        QVERIFY2(!shipped.isEmpty(), qPrintable(name));
        QVERIFY2(shipped == contents(data.filePath(name)), qPrintable(name));
    }
}

void tst_Install::icons_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString("%1x%1").arg(size))) << size;
}

void tst_Install::icons()
{
    QFETCH(int, size);
    QImageReader reader(installed(QString("share/icons/hicolor/%1x%1/apps/quadralis.png").arg(size)));
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), QSize(size, size));
    QVERIFY(contents(installed("share/icons/hicolor/scalable/apps/quadralis.svg")).contains("<svg"));
}

void tst_Install::desktopEntry()
{
    const QString path = installed("share/applications/quadralis.desktop");
    QVERIFY(QFileInfo::exists(path));
    auto keys = ::desktopEntry(path);
    QCOMPARE(keys["Type"], QString("Application"));
    // The installed viewer, given the file that was opened.
    QCOMPARE(keys["Exec"], installed("bin/quadralis") + " %f");
    // Started from a menu it runs where its default scene and cursors are.
    QCOMPARE(keys["Path"], installed("share/quadralis"));
    QVERIFY(QFileInfo::exists(keys["Path"] + "/hypercube.4d"));
    QCOMPARE(keys["Icon"], QString("quadralis"));
    QCOMPARE(keys["MimeType"], QString("application/x-quadralis-scene;"));
}

void tst_Install::desktopEntryValidates()
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(validator, {installed("share/applications/quadralis.desktop")});
    QVERIFY(p.waitForFinished(20000));
    const QByteArray out = p.readAll();
    QVERIFY2(p.exitCode() == 0, out.constData());
    QVERIFY2(out.isEmpty(), out.constData());  // not even a hint
}

void tst_Install::mimeType()
{
    QXmlStreamReader xml(contents(installed("share/mime/packages/quadralis.xml")));
    QString type, glob;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value("type").toString();
        else if (xml.name() == QLatin1String("glob"))
            glob = xml.attributes().value("pattern").toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(type, QString("application/x-quadralis-scene"));
    QCOMPARE(glob, QString("*.4d"));

    // The install refreshes the prefix's MIME database when the tool exists.
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty())
        QSKIP("update-mime-database is not installed (package shared-mime-info)");
    QVERIFY(contents(installed("share/mime/globs2")).contains(":application/x-quadralis-scene:*.4d\n"));
}

void tst_Install::startedLikeTheMenu()
{
    // In the entry's Path the installed programs find the sample scenes by
    // their plain names, as the viewer finds hypercube.4d.
    const QString cli = installed("bin/quadralis-cli");
    QProcess check;
    check.setWorkingDirectory(installed("share/quadralis"));
    check.start(cli, {"check", "hypercube.4d"});
    QVERIFY(check.waitForFinished(20000));
    QCOMPARE(check.exitCode(), 0);
    QVERIFY(check.readAllStandardOutput().startsWith("points 16\n"));

    QProcess generate;
    generate.start(cli, {"generate", "24-cell"});
    QVERIFY(generate.waitForFinished(20000));
    QCOMPARE(generate.exitCode(), 0);
    QCOMPARE(generate.readAllStandardOutput(), contents(installed("share/quadralis/24-cell.4d")));
}

// quadralis-cli(1) is made from the help texts: every command's options are
// in it, as the program prints them.
void tst_Install::manualPages()
{
    const QByteArray cliPage = contents(installed("share/man/man1/quadralis-cli.1"));
    QVERIFY(cliPage.startsWith(".\\\" DO NOT MODIFY THIS FILE!  It was generated by help2man"));
    QVERIFY(cliPage.contains("\n.TH QUADRALIS-CLI \"1\""));
    QVERIFY(cliPage.contains("\nquadralis-cli \\- check, draw, animate, generate, import and export 4D scene files\n"));
    QVERIFY(cliPage.contains("\n.SH SYNOPSIS\n.B quadralis-cli\n"));  // help2man reads it from "Usage:"
    QVERIFY(cliPage.contains("\n.SH \"COMMANDS IN DETAIL\"\n"));
    for (const char *command : {"check", "render", "animate", "generate", "import", "export", "version"})
        QVERIFY2(cliPage.contains(QByteArray("\n.SS ") + command + "\n.nf\nUsage: quadralis-cli " + command), command);
    QVERIFY(cliPage.contains("--rotate PLANE=DEG"));
    QVERIFY(cliPage.contains("QUADRALIS_THREADS"));
    QVERIFY(cliPage.contains("128+N"));

    // quadralis(1) too, from the viewer's --help: its controls are in it.
    const QByteArray viewerPage = contents(installed("share/man/man1/quadralis.1"));
    QVERIFY(viewerPage.startsWith(".\\\" DO NOT MODIFY THIS FILE!  It was generated by help2man"));
    QVERIFY(viewerPage.contains("\n.TH QUADRALIS \"1\""));
    QVERIFY(viewerPage.contains("\nquadralis \\- show four-dimensional geometry\n"));
    QVERIFY(viewerPage.contains("\n.SH SYNOPSIS\n.B quadralis\n"));
    QVERIFY(viewerPage.contains("Ctrl + wheel"));
    QVERIFY(viewerPage.contains("Shift + Up, Down"));
    QVERIFY(viewerPage.contains(".BR quadralis-cli (1)"));
    // Made in the build, it names no folder of the build.
    QVERIFY(!viewerPage.contains(qEnvironmentVariable("QUADRALIS_BINARY_DIR").toUtf8()));

    // man reads both without complaint.
    for (const char *page : {"share/man/man1/quadralis-cli.1", "share/man/man1/quadralis.1"}) {
        QProcess man;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MANWIDTH", "100");
        man.setProcessEnvironment(environment);
        man.start("man", {"--warnings", "-l", installed(page)});
        if (!man.waitForStarted())
            QSKIP("man is not installed");
        QVERIFY(man.waitForFinished(30000));
        QCOMPARE(man.exitCode(), 0);
        QVERIFY2(man.readAllStandardError().isEmpty(), page);
        QVERIFY(man.readAllStandardOutput().contains("NAME"));
    }
}

// The installed viewer knows the installed data folder from where it is,
// whatever the prefix: its help names it (and it opens hypercube.4d from
// there where the current folder has none).
void tst_Install::viewerFindsItsDataFolder()
{
    QProcess help;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    help.setProcessEnvironment(environment);
    help.setWorkingDirectory(QDir::tempPath());
    help.start(installed("bin/quadralis"), {"--help"});
    QVERIFY(help.waitForFinished(20000));
    QCOMPARE(help.exitCode(), 0);
    const QString text = QString::fromUtf8(help.readAllStandardOutput()).simplified();
    const QString data = QDir::cleanPath(installed("share/quadralis"));
    QVERIFY2(text.contains("installed with the program, " + data + ";"), qPrintable(text));
    QVERIFY(QFileInfo::exists(data + "/hypercube.4d"));
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
