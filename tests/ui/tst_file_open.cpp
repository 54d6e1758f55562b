// Opening files in the window: File > Open with its filters, files of every
// importable format, the picture they give, Reload, Open Recent and files
// dropped on the window; an import's refusal keeps the scene on show.

#include "tests/formats/FormatSamples.h"
#include "tests/support/TempDir.h"
#include "tests/ui/FileMenuFixture.h"

#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using namespace quadralis;

namespace {

// Opens scenes by menu, recent list, reload and drop, and checks what arrived in the window:
// title, point and line counts, rotated points, messages and pixels. One test answers a real
// QFileDialog; elsewhere File > Open gets its path from a chooser function set on the window. The
// recent list lives in a settings file, so initTestCase turns XDG_CONFIG_HOME to a temporary
// folder and init deletes the file before each test, which keeps entries from passing from one
// test to the next. The command-line program makes the reference for an imported picture.
const QByteArray kSquare = "[1,0,0,1]\r\n[-1,0,0,1]\r\n[-1,0,0,-1]\r\n[1,0,0,-1]\r\n(1-2) (2-3) (3-4) (4-1)\r\n";

// Answers the next modal file dialog as a user does: notes its filters,
// chooses `path` and presses Open.
void chooseInNextFileDialog(const QString &path, QStringList &filters)
{
    // Queued before the dialog exists: the call that opens it returns only once it is closed, and
    // the timer fires in the dialog's own event loop. `filters` is held by reference, so it has to
    // live until then.
    QTimer::singleShot(0, [path, &filters] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        dialog->selectFile(path);
        // QFileDialog's accept() is protected while QDialog's is public. The call is virtual, so
        // it still reaches the file dialog's version.
        static_cast<QDialog *>(dialog)->accept();  // as Open does
    });
}

// Gives the submenu's texts as shown, mnemonic marks and the closing "&Clear" included, but
// without separators.
QStringList recentEntries(const FileMenuFixture &f)
{
    QStringList entries;
    for (QAction *a : f.find<QMenu>("mnuFileRecent")->actions())
        if (!a->isSeparator())
            entries << a->text();
    return entries;
}

}  // namespace

class tst_FileOpen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void openDialogOffersEveryFormat();
    void pictureOfImportEqualsRenderOfImported();
    void importRefusalKeepsTheScene();
    void reloadImportsAgain();
    void openRecent();
    void recentKeepsEight();
    void dropOpens();

private:
    FixtureDir fixtures;
    QTemporaryDir config;
};

void tst_FileOpen::initTestCase()
{
    QVERIFY(CliBuilt());
    // Has to come before the first window, as QSettings fixes its folder early in the process.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
}

void tst_FileOpen::init()
{
    QFile::remove(config.path() + "/Quadralis/Quadralis.conf");
}

void tst_FileOpen::openDialogOffersEveryFormat()
{
    FileMenuFixture f(fixtures.write("square.4d", kSquare));
    QStringList filters;
    // Must precede the trigger, which blocks until the dialog is answered.
    chooseInNextFileDialog(SamplePath("tesseract.off"), filters);
    f.action("mnuFileOpen")->trigger();
    QCOMPARE(filters, (QStringList{"Scenes (*.4d *.off *.4off *.noff *.skel *.nskel)", "4D Files (*.4d)",
                                   "4OFF files (*.off *.4off)", "nOFF files (*.off *.noff)", "OFF files (*.off)",
                                   "nSKEL files (*.skel *.nskel)", "SKEL files (*.skel)", "All files (*)"}));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    QCOMPARE(f.window->windowTitle(), "Quadralis: " + SamplePath("tesseract.off"));
    // 16 points and 32 lines are the tesseract's; the square on show before had 4 of each.
    QCOMPARE(int(f.gv.NumPoints), 16);
    QCOMPARE(int(f.gv.NumLines), 32);
}

void tst_FileOpen::pictureOfImportEqualsRenderOfImported()
{
    // The window's picture of an OFF file is render's of what import makes of it.
    FileMenuFixture f(fixtures.write("square.4d", kSquare));
    // Waits until the window has its final size, since the reference is rendered at the size of
    // the display.
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const QString off = SamplePath("tesseract.off");
    f.window->setOpenFileChooser([&] { return off; });
    f.action("mnuFileOpen")->trigger();
    QVERIFY(f.messages.isEmpty());
    const QString imported = QString::fromStdString(fixtures.path("imported.4d"));
    const QString reference = QString::fromStdString(fixtures.path("reference.png"));
    QCOMPARE(RunCli({"import", off, "-o", imported}).exitCode, 0);
    const CliResult render = RunCli({"render", imported, "-o", reference, "--size", f.sizeOption(f.displaySize())});
    QCOMPARE(render.exitCode, 0);
    const QImage expected(reference);
    QCOMPARE(expected.size(), f.displaySize());
    // Both go to RGB32 so that only colours count, not the format the PNG was loaded in.
    QCOMPARE(f.shown().convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
}

void tst_FileOpen::importRefusalKeepsTheScene()
{
    const std::string square = fixtures.write("square.4d", kSquare);
    FileMenuFixture f(square);
    const QImage before = f.shown().copy();
    // The fourth line holds the second vertex with two numbers instead of three, which is the line
    // the message has to name.
    const QString bad = QString::fromStdString(fixtures.write("bad.off", "OFF\n2 0 0\n0 0 0\n1 1\n"));
    f.window->setOpenFileChooser([&] { return bad; });
    f.action("mnuFileOpen")->trigger();
    QCOMPARE(f.messages, QStringList{"File cannot be imported: " + bad + " (line 4: a vertex has 2 coordinates, 3 expected)"});
    QCOMPARE(f.window->windowTitle(), QString::fromStdString("Quadralis: " + square));
    QCOMPARE(int(f.gv.NumPoints), 4);
    // CurrentFile stays on the square as well, so a later Reload would read the scene on show and
    // not the refused file.
    QCOMPARE(f.gv.CurrentFile, square);
    QCOMPARE(f.shown(), before);
    QVERIFY(!recentEntries(f).join(' ').contains("bad.off"));
}

void tst_FileOpen::reloadImportsAgain()
{
    const QString off = QString::fromStdString(fixtures.write("grow.off", "OFF\n2 0 0\n0 0 0\n1 1 1\n"));
    FileMenuFixture f(off.toStdString());
    QCOMPARE(int(f.gv.NumPoints), 2);
    f.turnOnce();
    // Makes sure that the turn did something, or the equality after the reload would prove
    // nothing.
    QVERIFY(f.gv.RotatedPoints != f.gv.Points);
    f.action("mnuFileReload")->trigger();
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);  // read again: every turn undone
    // Rewritten under the same name with a third vertex: Reload has to read the disk again, not a
    // copy kept in memory.
    fixtures.write("grow.off", "OFF\n3 0 0\n0 0 0\n1 1 1\n2 2 2\n");
    f.action("mnuFileReload")->trigger();
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(int(f.gv.NumPoints), 3);
    QVERIFY(QFile::remove(off));
    f.action("mnuFileReload")->trigger();
    QCOMPARE(f.messages, QStringList{"File does not exist: " + off});
    // The missing file is reported and the three points of the last good read stay.
    QCOMPARE(int(f.gv.NumPoints), 3);
}

void tst_FileOpen::openRecent()
{
    const QString a = QString::fromStdString(fixtures.write("a.4d", kSquare));
    const QString b = SamplePath("tesseract.off");
    const QString c = SamplePath("square-path.skel");
    {
        // In a block of its own, so this window is gone before the settings are read and the
        // second window starts.
        FileMenuFixture f(a.toStdString());
        QString next;
        f.window->setOpenFileChooser([&] { return next; });
        // The list runs from a to b a, then c b a, then b c a: a file opened again moves to the
        // front and is not entered twice.
        for (const QString &path : {b, c, b}) {
            next = path;
            f.action("mnuFileOpen")->trigger();
        }
        QCOMPARE(recentEntries(f), (QStringList{"&1 " + b, "&2 " + c, "&3 " + a, "&Clear"}));
    }
    // Kept in the settings: the next window has them, and an entry opens its file.
    QCOMPARE(QSettings(config.path() + "/Quadralis/Quadralis.conf", QSettings::IniFormat).value("RecentFiles/Files").toStringList(),
             (QStringList{b, c, a}));
    FileMenuFixture f;  // on no scene: the message of a missing hypercube.4d
    f.messages.clear();
    QCOMPARE(recentEntries(f), (QStringList{"&1 " + b, "&2 " + c, "&3 " + a, "&Clear"}));
    // The names count from 0 and the labels from 1, so this is the entry marked "&2", file c.
    // Opening it moves it to the front.
    f.find<QAction>("mnuFileRecent(1)")->trigger();
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(f.window->windowTitle(), "Quadralis: " + c);
    QCOMPARE(recentEntries(f), (QStringList{"&1 " + c, "&2 " + b, "&3 " + a, "&Clear"}));
    f.find<QAction>("mnuFileRecentClear")->trigger();
    QCOMPARE(recentEntries(f), QStringList{"&Clear"});
    QVERIFY(!f.find<QAction>("mnuFileRecentClear")->isEnabled());
    QCOMPARE(QSettings(config.path() + "/Quadralis/Quadralis.conf", QSettings::IniFormat).value("RecentFiles/Files").toStringList(),
             QStringList());
}

void tst_FileOpen::recentKeepsEight()
{
    FileMenuFixture f;
    QString next;
    f.window->setOpenFileChooser([&] { return next; });
    QStringList expected;
    for (int i = 0; i < 10; ++i) {
        next = QString::fromStdString(fixtures.write(QString("scene %1 & more.4d").arg(i), kSquare));
        f.action("mnuFileOpen")->trigger();
        // Newest first, as the menu has it. After ten files, scenes 9 down to 2 are left.
        expected.prepend(next);
    }
    expected = expected.mid(0, 8);
    QStringList shown;
    // A single & in a menu text marks a mnemonic, so the one in the file name has to appear
    // doubled, while the one before the number stays single.
    for (int i = 0; i < 8; ++i)
        shown << QString("&%1 %2").arg(i + 1).arg(QString(expected[i]).replace('&', "&&"));
    shown << "&Clear";
    QCOMPARE(recentEntries(f), shown);
}

void tst_FileOpen::dropOpens()
{
    FileMenuFixture f(fixtures.write("square.4d", kSquare));
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(SamplePath("tesseract.off")), QUrl::fromLocalFile(SamplePath("5-cell.off"))});
    // Over the display, which takes no drops itself: the window does.
    QWidget *display = f.window->display(f.gv.DrawBuffer);
    const QPoint at = display->rect().center();
    // The enter event goes first because Qt delivers the drop to the widget that accepted the
    // enter. Unhandled by the display, it passes up to its parents.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(display, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(display, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(f.window->windowTitle(), "Quadralis: " + SamplePath("tesseract.off"));  // the first of the two
    QCOMPARE(int(f.gv.NumPoints), 16);

    // Something other than a file is not taken.
    QMimeData text;
    text.setText("hello");
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(display, &refused);
    QVERIFY(!refused.isAccepted());
}

QTEST_MAIN(tst_FileOpen)
#include "tst_file_open.moc"
