// File > Save Image and File > Export Scene, driven as a user drives them:
// the picture and the files are what 'quadralis-cli render' and 'export'
// make of the same scene and view (--matrix carrying the window's turn);
// a file that cannot be written is a message naming it, with nothing left.

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/ui/FileMenuFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

using namespace quadralis;

namespace {

// Lines of a text without its comment lines (which name where it came from).
QByteArrayList withoutComments(const QByteArray &text)
{
    QByteArrayList lines;
    // Order and blank lines are kept, so apart from the '#' lines two exports must agree exactly.
    for (const QByteArray &line : text.split('\n'))
        if (!line.startsWith('#'))
            lines << line;
    return lines;
}

}  // namespace

// Tests that save open a window of their own on the same scene, so a changed view does not carry
// over to the next test. The output folder in fixtures is shared by them all.
class tst_SavePicture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void imageEqualsRender_data();
    void imageEqualsRender();
    void typedSize();
    void imageErrors_data();
    void imageErrors();
    void noSceneNothingToSave();
    void exportEqualsCommandLine_data();
    void exportEqualsCommandLine();
    void exportFourD();
    void exportToFullDisk();

private:
    // Window and command line both load this one file, so any difference in output comes from the
    // view or the writer.
    QString hypercube() const { return qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/24-cell.4d"; }
    QString out(const QString &name) { return QString::fromStdString(fixtures.path(name)); }
    FixtureDir fixtures;
};

void tst_SavePicture::initTestCase()
{
    QVERIFY(CliBuilt());
}

void tst_SavePicture::imageEqualsRender_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");  // index in the format box; -1: by the name's extension
    QTest::newRow("png") << "view.png" << -1;
    QTest::newRow("svg") << "view.svg" << -1;
    // The name has no extension, so the box must both select the format and add the ending: "view"
    // is saved as "view.pdf".
    QTest::newRow("pdf chosen in the box") << "view" << 2;
}

void tst_SavePicture::imageEqualsRender()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    FileMenuFixture f(hypercube().toStdString());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // A view unlike the start: turned, coloured by W, a wider pen, moved.
    f.turnOnce();
    // Each change made here has its counterpart in the render options below; a change without one
    // would make the pictures differ.
    QTest::mouseClick(f.find<QCheckBox>("chkColorW"), Qt::LeftButton);
    // One key press moves the bar a single step, to the width of 2 that the reference is given.
    QTest::keyClick(f.find<QScrollBar>("hscLineWidth"), Qt::Key_Right);
    FileMenuFixture::typeInto(f.find<QLineEdit>("txtTrans(0)"), "0.25");
    QDialog *dialog = f.openDialog("mnuFileSaveImage", "frmSaveImage");
    QVERIFY(dialog);
    QVERIFY(!dialog->findChild<QPushButton *>("cmdOK")->isEnabled());  // nothing named yet
    FileMenuFixture::typeInto(dialog, "txtPath", out(name));
    if (format >= 0)
        dialog->findChild<QComboBox *>("cboFormat")->setCurrentIndex(format);
    QVERIFY(dialog->findChild<QRadioButton *>("optDisplaySize")->isChecked());
    FileMenuFixture::click(dialog, "cmdOK");
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    const QString saved = format == 2 ? out(name + ".pdf") : out(name);
    // The reference takes over the extension of the saved file, so the command picks the same
    // format: "view.pdf" leads to "reference.pdf".
    const QString reference = out("reference." + saved.section('.', -1));
    const CliResult r = RunCli({"render", hypercube(), "-o", reference, "--matrix", f.orientation(), "--color-w",
                                "--width", "2", "--translate", "0.25,0,0,0", "--size", f.sizeOption(f.displaySize())});
    QCOMPARE(r.exitCode, 0);
    const QByteArray bytes = FileBytes(saved);
    // Guards the comparison below, which two empty files would pass.
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(bytes, FileBytes(reference));
    // Both images are brought to RGB32 first, so that a different pixel format or alpha channel
    // does not make equal pictures unequal.
    if (saved.endsWith(".png"))  // and the PNG is the display's picture
        QCOMPARE(QImage(saved).convertToFormat(QImage::Format_RGB32), f.shown().convertToFormat(QImage::Format_RGB32));
}

void tst_SavePicture::typedSize()
{
    FileMenuFixture f(hypercube().toStdString());
    QDialog *dialog = f.openDialog("mnuFileSaveImage", "frmSaveImage");
    FileMenuFixture::typeInto(dialog, "txtPath", out("small.png"));
    QTest::mouseClick(dialog->findChild<QRadioButton *>("optTypedSize"), Qt::LeftButton);
    FileMenuFixture::typeInto(dialog, "txtWidth", "300");
    FileMenuFixture::typeInto(dialog, "txtHeight", "200");
    FileMenuFixture::click(dialog, "cmdOK");
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(QImage(out("small.png")).size(), QSize(300, 200));
    // The view is untouched since the start, so the command needs no --matrix and only the size is
    // given.
    QCOMPARE(RunCli({"render", hypercube(), "-o", out("small-ref.png"), "--size", "300x200"}).exitCode, 0);
    QCOMPARE(FileBytes(out("small.png")), FileBytes(out("small-ref.png")));
}

void tst_SavePicture::imageErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    // On Linux this device opens normally and then refuses every write, so the failure comes while
    // writing. The row below fails already on opening.
    QTest::newRow("a full disk") << "/dev/full" << "No space left on device";
    // An empty reason means that the system's wording is not checked, only the part of the message
    // that names the file.
    QTest::newRow("a folder that is not there") << "/nowhere/at/all/view.png" << "";
}

void tst_SavePicture::imageErrors()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    FileMenuFixture f(hypercube().toStdString());
    // Earlier tests may have left pictures here, so the folder is compared with its state before
    // the save.
    const QStringList before = QDir(fixtures.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QDialog *dialog = f.openDialog("mnuFileSaveImage", "frmSaveImage");
    FileMenuFixture::typeInto(dialog, "txtPath", path);
    FileMenuFixture::click(dialog, "cmdOK");
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].startsWith("Image not saved: cannot write '" + path + "': "), qPrintable(f.messages[0]));
    if (!reason.isEmpty())
        QVERIFY2(f.messages[0].endsWith(reason), qPrintable(f.messages[0]));
    QCOMPARE(QDir(fixtures.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void tst_SavePicture::noSceneNothingToSave()
{
    FileMenuFixture f({}, fixtures.dir.path().toStdString());
    // The item's name doubles as the failure message, which tells which one was enabled.
    for (const char *item : {"mnuFileSaveImage", "mnuFileSaveAnimation", "mnuFileExport"})
        QVERIFY2(!f.action(item)->isEnabled(), item);
    // Making a new polytope needs no scene, so an empty window must still offer it.
    QVERIFY(f.action("mnuFileNewPolytope")->isEnabled());
}

void tst_SavePicture::exportEqualsCommandLine_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cliFormat");
    // The number is the index that the extension alone should select in the format box; the test
    // checks it and does not set it.
    QTest::newRow("nSKEL") << 1 << "scene.skel" << "skel";
    QTest::newRow("4OFF") << 2 << "scene.4off" << "4off";
    QTest::newRow("OBJ, the view's shadow") << 3 << "scene.obj" << "obj";
}

void tst_SavePicture::exportEqualsCommandLine()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(QString, cliFormat);
    FileMenuFixture f(hypercube().toStdString());
    // The view is turned and zoomed for all formats, but only the OBJ command is told of it. nSKEL
    // and 4OFF therefore match only if the view stays out of the file.
    f.turnOnce();
    FileMenuFixture::typeInto(f.find<QLineEdit>("txtZoom(1)"), "4");
    QDialog *dialog = f.openDialog("mnuFileExport", "frmExportScene");
    QVERIFY(dialog);
    FileMenuFixture::typeInto(dialog, "txtPath", out(name));
    QCOMPARE(dialog->findChild<QComboBox *>("cboFormat")->currentIndex(), format);  // by the extension
    FileMenuFixture::click(dialog, "cmdOK");
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    QStringList args{"export", hypercube(), "--format", cliFormat, "-o", out("reference." + cliFormat)};
    // The OBJ file holds the projected scene, so its reference needs the view: the first zoom is
    // still at its start value of 5, the second is the 4 typed above.
    if (cliFormat == "obj")
        args << "--matrix" << f.orientation() << "--zoom" << "5,4";
    QCOMPARE(RunCli(args).exitCode, 0);
    const QByteArray written = FileBytes(out(name));
    // The line naming the source is checked here because the comparison below drops comment lines.
    QVERIFY(written.contains(QByteArray("Exported from ") + hypercube().toUtf8()));
    QCOMPARE(withoutComments(written), withoutComments(FileBytes(out("reference." + cliFormat))));
}

void tst_SavePicture::exportFourD()
{
    // A ".4d" file of the scene as loaded, which loads as the same scene.
    FileMenuFixture f(hypercube().toStdString());
    f.turnOnce();
    QDialog *dialog = f.openDialog("mnuFileExport", "frmExportScene");
    // Neither an extension nor a format is given: the box's first choice must add ".4d", which the
    // reload below relies on.
    FileMenuFixture::typeInto(dialog, "txtPath", out("again"));
    FileMenuFixture::click(dialog, "cmdOK");
    QVERIFY(f.messages.isEmpty());
    // Kept before the reload replaces the scene in f.gv. The view has been turned by now, so a
    // turn written into the file alone would show as a difference.
    const Vector4Array points = f.gv.Points;
    const Vector4Array lines = f.gv.Lines;
    f.window->OpenSceneFile(QFile::encodeName(out("again.4d")).toStdString());
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(f.gv.Points, points);
    QCOMPARE(f.gv.Lines, lines);
}

void tst_SavePicture::exportToFullDisk()
{
    FileMenuFixture f(hypercube().toStdString());
    QDialog *dialog = f.openDialog("mnuFileExport", "frmExportScene");
    FileMenuFixture::typeInto(dialog, "txtPath", out("limited.skel"));
    {
        // The block confines the limit to the click. Exporting is finished when the click returns,
        // so the checks afterwards run without it.
        const FileSizeLimit limit(100);  // a few records, then the disk is full
        FileMenuFixture::click(dialog, "cmdOK");
    }
    QCOMPARE(f.messages, QStringList{"Scene not exported: cannot write '" + out("limited.skel") + "': File too large"});
    QVERIFY(!QFile::exists(out("limited.skel")));
    // The pattern has a wildcard on both sides, and hidden files are included, so a temporary file
    // built from the target's name would be found as well.
    const QStringList left = QDir(fixtures.dir.path()).entryList({"*limited*"}, QDir::AllEntries | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
}

QTEST_MAIN(tst_SavePicture)
#include "tst_save_picture.moc"
