// The main window's shell: start-up, caption, menus, resizing, About box,
// tool windows and what closing stores.

#include "ui/main/DisplaySurface.h"
#include "ui/main/MainLayout.h"
#include "ui/main/PanelFrame.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/main/StartupSequence.h"
#include "tests/support/FifoUnblocker.h"
#include "tests/support/TempDir.h"
#include "ui/main/Twips.h"
#include "ui/main/frmAbout.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quadralis;

// Runs the complete frmMain, mostly through MainWindowFixture, which gathers messages and counts
// frames and program ends. Two tests build the window without it, so that the real QMessageBox
// comes up. After RunStartup has loaded a scene, the tests compare gv, the layout in twips, widget
// geometry and pixels. The two tests of the resize rule call plain functions and need no window.
// The settings tests share one temporary XDG_CONFIG_HOME, set by initTestCase before the first
// window, and clear away what an earlier test left there.
class tst_MainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startupWithFile();
    void startupWithoutDefaultFile();
    void argumentsAreOnePath();
    void startupDefaultFromDataFolder_data();
    void startupDefaultFromDataFolder();
    void startupOpensImportedFile();
    void cursorsFromDataFolder();
    void displayPixelsAfterStartup();
    void reload();
    void openCancelledAndChosen();
    void menus_data();
    void menus();
    void resizeRule_data();
    void resizeRule();
    void resizeAppliesGeometry();
    void ruleOuterSize_data();
    void ruleOuterSize();
    void startPlacement();
    void frameKnownLater_data();
    void frameKnownLater();
    void aboutBox();
    void programIcon();
    void controlsClearFrameCaptionAndBorder();
    void aboutBoxTextsFit();
    void realMessageBox();
    void toolMessageBelongsToTool_data();
    void toolMessageBelongsToTool();
    void toolWindows();
    void settingsAtClose();
    void nothingStoredWhenMinimised();
    void settingsOnlyIntoFiles_data();
    void settingsOnlyIntoFiles();

private:
    // Needs QUADRALIS_SOURCE_DIR in the environment; initTestCase checks that the folder has the
    // hypercube.
    QString dataDir() const { return qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data"; }
    std::string hypercube() const { return (dataDir() + "/hypercube.4d").toStdString(); }
    // Follows from XDG_CONFIG_HOME, which initTestCase sets to configDir; both have to name the
    // same folder.
    QString settingsFile() const { return configDir.path() + "/Quadralis/Quadralis.conf"; }
    FixtureDir fixtures;
    QTemporaryDir configDir;
};

void tst_MainWindow::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", configDir.path().toUtf8());
    // A failure in initTestCase keeps the other tests from running, so a wrong source folder shows
    // up once and not as many odd failures.
    QVERIFY(QFile::exists(dataDir() + "/hypercube.4d"));
}

void tst_MainWindow::startupWithFile()
{
    MainWindowFixture f;
    // The scene's path is absolute, so it loads although the current folder handed over does not
    // exist.
    RunStartup(*f.window, f.gv, {hypercube()}, "/nowhere");
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(f.window->windowTitle(), QString::fromStdString("Quadralis: " + hypercube()));
    QVERIFY(f.gv.FileLoaded);
    // A hypercube has 2^4 = 16 corners, and with four edges at each, 16 * 4 / 2 = 32 lines.
    QCOMPARE(int(f.gv.NumPoints), 16);
    QCOMPARE(int(f.gv.NumLines), 32);
    QCOMPARE(f.gv.ZoomZ, 5.0);
    QCOMPARE(f.frames(), 1LL);  // the first Resize drew nothing: no file yet
    QVERIFY(f.gv.BufferSelect);  // the first frame went to surface 1
}

void tst_MainWindow::startupWithoutDefaultFile()
{
    MainWindowFixture f;
    const std::string cwd = fixtures.dir.path().toStdString();
    // With no arguments the default is hypercube.4d in the folder given as current, here an
    // existing one without such a file.
    RunStartup(*f.window, f.gv, {}, cwd);
    QCOMPARE(f.messages, QStringList{QString::fromStdString("File does not exist: " + cwd + "/hypercube.4d")});
    QCOMPARE(f.window->windowTitle(), QString("Quadralis"));
    QVERIFY(!f.gv.FileLoaded);
    QCOMPARE(f.frames(), 0LL);
    f.find<QAction>("mnuFileReload")->trigger();
    QCOMPARE(f.messages.size(), 1);  // Reload does nothing
}

void tst_MainWindow::argumentsAreOnePath()
{
    // The name has a space in it and reaches RunStartup as two arguments, ".../my" and "scene.4d".
    // Joined by one space they give this path.
    const std::string path = fixtures.write("my scene.4d", "[1,2]\r\n");
    const std::string first = fixtures.path("my");
    MainWindowFixture f;
    RunStartup(*f.window, f.gv, {first, "scene.4d"}, "/nowhere");
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(f.gv.CurrentFile, path);
}

void tst_MainWindow::startupDefaultFromDataFolder_data()
{
    QTest::addColumn<bool>("inCwd");
    QTest::addColumn<bool>("inData");
    QTest::addColumn<QString>("opened");  // "cwd", "data" or "" (the message)
    // The three rows fix the order of the search: the current folder first, then the data folder,
    // then the message.
    QTest::newRow("only in the data folder") << false << true << "data";
    QTest::newRow("in both: the current folder's") << true << true << "cwd";
    QTest::newRow("in neither") << false << false << "";
}

void tst_MainWindow::startupDefaultFromDataFolder()
{
    QFETCH(bool, inCwd);
    QFETCH(bool, inData);
    QFETCH(QString, opened);
    FixtureDir cwd, data;
    const QByteArray hypercubeText = [&] {
        QFile file(QString::fromStdString(hypercube()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The current folder gets a scene of one point and the data folder the real hypercube, so the
    // point count at the end, 1 or 16, tells which file was read.
    if (inCwd)
        cwd.write("hypercube.4d", "[1,2,3,4]\r\n");
    if (inData)
        data.write("hypercube.4d", hypercubeText);
    MainWindowFixture f;
    RunStartup(*f.window, f.gv, {}, cwd.dir.path().toStdString(), data.dir.path().toStdString());
    const std::string inCurrent = cwd.path("hypercube.4d");
    if (opened.isEmpty()) {
        // The message names the current folder's file, as without a data folder.
        QCOMPARE(f.messages, QStringList{QString::fromStdString("File does not exist: " + inCurrent)});
        QVERIFY(!f.gv.FileLoaded);
        return;
    }
    QVERIFY(f.messages.isEmpty());
    const std::string expected = opened == "cwd" ? inCurrent : data.path("hypercube.4d");
    QCOMPARE(f.gv.CurrentFile, expected);
    QCOMPARE(f.window->windowTitle(), QString::fromStdString("Quadralis: " + expected));
    QCOMPARE(int(f.gv.NumPoints), opened == "cwd" ? 1 : 16);
}

void tst_MainWindow::startupOpensImportedFile()
{
    const std::string off = (qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/tests/formats/samples/tesseract.off").toStdString();
    MainWindowFixture f;
    RunStartup(*f.window, f.gv, {off}, "/nowhere");
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    QCOMPARE(int(f.gv.NumPoints), 16);
    QCOMPARE(int(f.gv.NumLines), 32);
    // The title keeps the path of the .off file itself.
    QCOMPARE(f.window->windowTitle(), QString::fromStdString("Quadralis: " + off));
    QCOMPARE(f.frames(), 1LL);
}

void tst_MainWindow::cursorsFromDataFolder()
{
    // The test runs in a folder without cursor files; the data folder has them.
    QVERIFY(!QFile::exists(QDir::currentPath() + "/blue.ico"));
    MainWindowFixture f;
    RunStartup(*f.window, f.gv, {hypercube()}, "/nowhere", dataDir().toStdString());
    auto *stereo = f.find<QCheckBox>("chkStereo");
    QTest::mouseClick(stereo, Qt::LeftButton);
    QVERIFY(stereo->isChecked());
    // Both surfaces are checked, since frames alternate between them and the pointer may be over
    // either. BitmapCursor is the shape of a cursor made from a picture, not one of Qt's stock
    // shapes.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(f.window->display(i)->cursor().shape(), Qt::BitmapCursor);
    QVERIFY(f.messages.isEmpty());
}

void tst_MainWindow::displayPixelsAfterStartup()
{
    MainWindowFixture f;
    RunStartup(*f.window, f.gv, {hypercube()}, "/nowhere");
    // The canvas has to have its final size before its width and height enter the expected
    // positions.
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    DisplaySurface *front = f.window->display(f.gv.DrawBuffer);
    const QImage &image = front->canvas().image();
    const double w = image.width(), h = image.height();
    // The 5 in the divisor equals the starting ZoomZ that startupWithFile checks, so this holds
    // for the view at start-up.
    QCOMPARE(f.gv.ViewScale, h / (std::tan(f.gv.FieldOfView / 2) * 5));
    // Vertex (-1, -1, -1, -1): factor 5/4 along W, then 5/4 along Z.
    const double near = -1.5625 * f.gv.ViewScale;
    // Vertex (1, 1, 1, 1): factor 5/6 twice.
    const double far = 25.0 / 36 * f.gv.ViewScale;
    for (double offset : {near, far}) {
        // Both corners have x equal to y, so one offset serves both directions. Rounding to the
        // nearest pixel matters: cutting off the fraction could read the neighbour of a thin line.
        const QPoint p(int(std::nearbyint(w / 2 + offset)), int(std::nearbyint(h / 2 + offset)));
        QCOMPARE(QColor(image.pixel(p)).blue(), 255);
        QCOMPARE(QColor(image.pixel(p)).red(), 0);
    }
    QCOMPARE(image.pixel(int(w / 2), int(h / 2)), qRgb(0, 0, 0));  // the centre is empty
    // What the widget shows is its canvas.
    QImage shown(front->size(), QImage::Format_RGB32);
    front->render(&shown);
    QCOMPARE(shown.pixel(int(std::nearbyint(w / 2 + near)), int(std::nearbyint(h / 2 + near))), qRgb(0, 0, 255));
}

void tst_MainWindow::reload()
{
    const std::string path = fixtures.write("reload.4d", "[1,0,0,0]\r\n[0,1,0,0]\r\n(1-2)\r\n");
    MainWindowFixture f;
    RunStartup(*f.window, f.gv, {path}, "/nowhere");
    // A stand-alone change to the rotated points, which Reload has to undo. Points count from 1,
    // as in the file's (1-2), so index 1 is [1,0,0,0].
    f.gv.RotatedPoints[1] = {0, 0, 7, 0};
    f.find<QAction>("mnuFileReload")->trigger();
    QCOMPARE(f.gv.RotatedPoints[1], (Vector4{1, 0, 0, 0}));
    QVERIFY(QFile::remove(QString::fromStdString(path)));
    f.find<QAction>("mnuFileReload")->trigger();
    QCOMPARE(f.messages, QStringList{QString::fromStdString("File does not exist: " + path)});
    // A failed reload leaves the two points and FileLoaded as they were.
    QCOMPARE(int(f.gv.NumPoints), 2);
    QVERIFY(f.gv.FileLoaded);
}

void tst_MainWindow::openCancelledAndChosen()
{
    MainWindowFixture f;
    RunStartup(*f.window, f.gv, {hypercube()}, "/nowhere");
    const QString caption = f.window->windowTitle();
    // Empty at first, which is how the chooser reports Cancel. The lambda holds it by reference,
    // so setting it later changes the next answer.
    QString chosen;
    f.window->setOpenFileChooser([&] { return chosen; });
    f.find<QAction>("mnuFileOpen")->trigger();
    QCOMPARE(f.window->windowTitle(), caption);
    QCOMPARE(int(f.gv.NumPoints), 16);
    QVERIFY(f.messages.isEmpty());
    // One number in brackets is enough for a point; the count of 1 below checks that.
    chosen = QString::fromStdString(fixtures.write("chosen.4d", "[3]"));
    f.find<QAction>("mnuFileOpen")->trigger();
    QCOMPARE(f.window->windowTitle(), "Quadralis: " + chosen);
    QCOMPARE(int(f.gv.NumPoints), 1);
}

void tst_MainWindow::menus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("menu");
    QTest::newRow("open") << "mnuFileOpen" << "&Open..." << "&File";
    QTest::newRow("reload") << "mnuFileReload" << "&Reload" << "&File";
    QTest::newRow("exit") << "mnuFileExit" << "E&xit" << "&File";
    QTest::newRow("refresh") << "mnuViewRefresh" << "&Refresh" << "&View";
    QTest::newRow("sphere") << "mnuToolsSphere" << "Sphere Creator" << "&Tools";
    QTest::newRow("matrix") << "mnuMatrixOps" << "Matrix Operations" << "Math Routines";
    QTest::newRow("points") << "mnuShowPoints" << "Show Points" << "Math Routines";
    QTest::newRow("about") << "mnuHelpAbout" << "&About " << "&Help";
}

void tst_MainWindow::menus()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, menu);
    MainWindowFixture f;
    QAction *action = f.find<QAction>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    // The objects an action was added to. The first has to be the menu, whose title is compared.
    const QList<QObject *> owners = action->associatedObjects();
    QVERIFY(!owners.isEmpty());
    auto *owner = qobject_cast<QMenu *>(owners.first());
    QVERIFY(owner);
    QCOMPARE(owner->title(), menu);
    // The row for Exit also checks the whole File menu, so that is done once and not for each row.
    if (name == "mnuFileExit") {
        // The specified items in their order; the new ones between Reload and
        // the separator above Exit.
        QStringList items;
        for (QAction *a : owner->actions())
            items << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(items, (QStringList{"&Open...", "&Reload", "Open Recen&t", "-", "New &Polytope...", "-",
                                     "Save &Image...", "Save &Animation...", "&Export Scene...", "-", "E&xit"}));
        // Separators count as actions: Open is 0, the three separators are 3, 5 and 9, and Exit is
        // 10.
        QCOMPARE(owner->actions()[9]->objectName(), QString("mnuFileBar1"));
        QCOMPARE(owner->actions().last(), action);
    }
    // This menu is nested, so its own action has to sit in Tools. The title is read as a property
    // because the list holds plain QObject pointers.
    if (menu == "Math Routines")
        QCOMPARE(owner->menuAction()->associatedObjects().first()->property("title").toString(), QString("&Tools"));
    const QStringList bar = [&] {
        QStringList titles;
        for (QAction *a : f.window->menuBar()->actions())
            titles << a->text();
        return titles;
    }();
    // Math Routines is missing from the bar because it hangs below Tools.
    QCOMPARE(bar, (QStringList{"&File", "&View", "&Tools", "&Help"}));
}

void tst_MainWindow::resizeRule_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("displayWidth");
    QTest::addColumn<int>("displayHeight");
    QTest::addColumn<int>("framesLeft");
    QTest::addColumn<int>("statusTop");
    // All in twips. The display gets the width less 1995 and the height less 975, and the frames
    // stand 100 to its right: 10000 - 1995 = 8005, 9000 - 975 = 8025, 8005 + 100 = 8105.
    QTest::newRow("10000 x 9000") << 10000 << 9000 << 8005 << 8025 << 8105 << 8025;
    // 1995 - 1995 leaves no width, so the display keeps the 8055 of a default MainLayout, and the
    // frames stand at 8155. One twip more, in the next row, gives a display 1 wide.
    QTest::newRow("narrow keeps width") << 1995 << 9000 << 8055 << 8025 << 8155 << 8025;
    QTest::newRow("just wide enough") << 1996 << 9000 << 1 << 8025 << 101 << 8025;
    // The status line follows the height even where the display does not: 1500 - 975 = 525, while
    // the display stays 7455 high. In the next row 600 - 975 = -375, which is not raised to 0.
    QTest::newRow("low keeps height") << 10000 << 1500 << 8005 << 7455 << 8105 << 525;
    QTest::newRow("status above the top") << 10000 << 600 << 8005 << 7455 << 8105 << -375;
}

void tst_MainWindow::resizeRule()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, displayWidth);
    QFETCH(int, displayHeight);
    QFETCH(int, framesLeft);
    QFETCH(int, statusTop);
    // Starts from a default MainLayout, so a value that the rule keeps shows up as the default
    // one.
    const MainLayout next = ResizeMainLayout(MainLayout{}, width, height);
    QCOMPARE(next.displayWidth, displayWidth);
    QCOMPARE(next.displayHeight, displayHeight);
    QCOMPARE(next.framesLeft, framesLeft);
    QCOMPARE(next.statusTop, statusTop);
    // The status line is as wide as the display in each row, also where the display kept its
    // width.
    QCOMPARE(next.statusWidth, displayWidth);
}

void tst_MainWindow::resizeAppliesGeometry()
{
    MainWindowFixture f;
    RunStartup(*f.window, f.gv, {hypercube()}, "/nowhere");
    const long long before = f.frames();
    f.window->applyOuterSize(10000, 9000);
    // One resize draws one frame, although several widgets get a new place.
    QCOMPARE(f.frames(), before + 1);
    const double d = f.window->dpi();
    // Uses the numbers of the first row of resizeRule_data. Both surfaces must have the same size,
    // since either can be in front.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(f.window->display(i)->geometry(), QRect(0, 0, TwipsToPixels(8005, d), TwipsToPixels(8025, d)));
    for (const char *frame : {"fraRotation", "fraTranslation", "fraCamera", "fraRender"})
        QCOMPARE(f.find<QWidget>(frame)->x(), TwipsToPixels(8105, d));
    QCOMPARE(f.find<QWidget>("fraCamera")->y(), TwipsToPixels(3720, d));
    QCOMPARE(f.find<QLabel>("lblStatus")->geometry(),
             QRect(0, TwipsToPixels(8025, d), TwipsToPixels(8005, d), TwipsToPixels(375, d)));
    // The canvas follows its widget, and the renderer scales by surface 1's height.
    QCOMPARE(f.window->display(1)->canvas().image().height(), TwipsToPixels(8025, d));
    QCOMPARE(f.gv.ViewScale, TwipsToPixels(8025, d) / (std::tan(f.gv.FieldOfView / 2) * 5));
}

void tst_MainWindow::ruleOuterSize_data()
{
    // Twips at 96 dpi (15 a pixel); the inside is the client area below the menu bar.
    QTest::addColumn<int>("outerWidth");
    QTest::addColumn<int>("outerHeight");
    QTest::addColumn<int>("insideWidth");
    QTest::addColumn<int>("insideHeight");
    QTest::addColumn<int>("ruleWidth");
    QTest::addColumn<int>("ruleHeight");
    // openbox: borders 1 px, caption 20, bottom handle 5, menu bar 19 (44 px over the inside).
    QTest::newRow("frame thicker than the room") << 9780 << 8565 << 9750 << 7905 << 9780 << 8505;
    // no window manager: only the menu bar (19 px) over the inside.
    QTest::newRow("no frame") << 9750 << 8190 << 9750 << 7905 << 9750 << 8190;
    // The room is 200 twips across and 600 down over the inside: 9750 + 200 = 9950 and 7905 + 600
    // = 8505. Outer sizes up to that go into the rule as they are, larger ones are cut to it.
    QTest::newRow("frame as thick as the room") << 9950 << 8505 << 9750 << 7905 << 9950 << 8505;
    // Each direction is cut by itself: the width 10500 comes down to 9950, the height 8400 stays.
    QTest::newRow("borders wider than the room") << 10500 << 8400 << 9750 << 7905 << 9950 << 8400;
}

void tst_MainWindow::ruleOuterSize()
{
    QFETCH(int, outerWidth);
    QFETCH(int, outerHeight);
    QFETCH(int, insideWidth);
    QFETCH(int, insideHeight);
    QFETCH(int, ruleWidth);
    QFETCH(int, ruleHeight);
    const OuterSize rule = ResizeRuleOuterSize({outerWidth, outerHeight}, {insideWidth, insideHeight});
    QCOMPARE(rule.width, ruleWidth);
    QCOMPARE(rule.height, ruleHeight);
    // The status line and the frames stay inside.
    const MainLayout next = ResizeMainLayout(MainLayout{}, rule.width, rule.height);
    // A height of 8505 puts the status line at 8505 - 975 = 7530. With the 375 twips that
    // resizeAppliesGeometry expects for its height it ends at 7905, exactly the inside's height. A
    // larger outer height would push it out of view.
    QVERIFY(next.statusTop + kStatusHeight <= insideHeight);
    QVERIFY(next.framesLeft + kRotationFrameWidth <= insideWidth);
}

void tst_MainWindow::startPlacement()
{
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const double d = f.window->dpi();
    const QWidget *client = f.window->centralWidget();
    // The client area is where it was designed, whatever frame the system drew around the window.
    QCOMPARE(QRect(client->mapToGlobal(QPoint(0, 0)), client->size()), TwipsRect(555, 1125, 9750, 7905, d));
    // The Resize rule ran with the outer size, frame included.
    const QRect outer = f.window->frameGeometry();
    // Taken from the frame the system really drew, so the expected layout is not tied to one
    // window manager.
    const MainLayout expected = ResizeMainLayout(
        MainLayout{}, PixelsToTwips(outer.width(), d), PixelsToTwips(outer.height(), d));
    QCOMPARE(f.window->layoutTwips().displayWidth, expected.displayWidth);
    QCOMPARE(f.window->layoutTwips().statusTop, expected.statusTop);
}

void tst_MainWindow::frameKnownLater_data()
{
    QTest::addColumn<bool>("expose");
    // The two rows are two events after which the window has to look at its frame again.
    QTest::newRow("the window is exposed") << true;
    QTest::newRow("the window is moved") << false;
}

void tst_MainWindow::frameKnownLater()
{
    QFETCH(bool, expose);
    MainWindowFixture f;
    RunStartup(*f.window, f.gv, {hypercube()}, "/nowhere");
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const double d = f.window->dpi();
    const QRect outer = f.window->frameGeometry();
    // The layout with the frame counted in, which the window has to find again by itself further
    // down.
    const MainLayout framed = f.window->layoutTwips();
    // Stands for a first Resize that ran before the window manager added its
    // frame: the outer size was the window's without the frame.
    const QSize bare = f.window->size();
    f.window->applyOuterSize(PixelsToTwips(bare.width(), d), PixelsToTwips(bare.height(), d));
    QVERIFY(f.window->layoutTwips().statusTop < framed.statusTop);
    // Read after applyOuterSize, so that the frame drawn by that call is not counted.
    const long long before = f.frames();
    if (expose) {
        QExposeEvent exposed(QRegion(QRect(QPoint(), bare)));
        // Expose events go to the QWindow behind the widget, so it is sent there and not to the
        // widget.
        QCoreApplication::sendEvent(f.window->windowHandle(), &exposed);
    } else {
        f.window->move(f.window->pos() + QPoint(10, 0));
    }
    // Waits, because the correction may come in a later turn of the event loop.
    QTRY_COMPARE(f.window->layoutTwips().statusTop, framed.statusTop);
    QCOMPARE(f.window->layoutTwips().displayWidth, framed.displayWidth);
    // Only the layout inside was corrected; the window as a whole must not have changed its size.
    QCOMPARE(f.window->frameGeometry().size(), outer.size());
    QCOMPARE(f.frames(), before + 1);  // the rule's RenderScene
    // QRect's bottom() is the last row inside, hence the 1. Top and height are turned into pixels
    // separately, as for the label itself, because rounding their sum could differ by a pixel.
    QCOMPARE(f.find<QLabel>("lblStatus")->geometry().bottom() + 1,
             TwipsToPixels(framed.statusTop, d) + TwipsToPixels(kStatusHeight, d));
    // Once the rule has its outer size, a move draws nothing more.
    f.window->move(f.window->pos() + QPoint(10, 0));
    // Gives late events time to arrive, so that a frame too many would be counted below.
    QTest::qWait(50);
    QCOMPARE(f.frames(), before + 1);
}

void tst_MainWindow::aboutBox()
{
    MainWindowFixture f;
    f.window->show();
    QString title, version, okText;
    bool okDefault = false, modal = false;
    QWidget *owner = nullptr;
    // Queued before the trigger, which blocks in the box's event loop. The values are copied out
    // because the box is closed by the time they are compared; if no box came up, they stay empty
    // and the comparisons fail.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        modal = box->isModal();
        owner = box->parentWidget();
        version = box->findChild<QLabel *>("lblVersion")->text();
        auto *ok = box->findChild<QPushButton *>("cmdOK");
        okText = ok->text();
        okDefault = ok->isDefault();
        QTest::keyClick(box, Qt::Key_Escape);  // the cancel button closes it too
    });
    f.find<QAction>("mnuHelpAbout")->trigger();  // returns once the box is closed
    QCOMPARE(title, QString("About Quadralis"));
    QVERIFY(modal);
    QCOMPARE(owner, f.window.get());
    // Compared letter by letter with the label, spelling and double space included.
    QCOMPARE(version, QString("Verson 1.0 -  01/27/2001"));
    QCOMPARE(okText, QString("Piss off"));
    QVERIFY(okDefault);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_MainWindow::programIcon()
{
    MainWindowFixture f;
    const QIcon icon = f.window->windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes().size(), 6);  // 16, 32, 48, 64, 128 and 256 pixels

    // The About box's picture is the icon's own 32-pixel image over dark red.
    frmAbout about(f.window.get());
    auto *picture = about.findChild<QLabel *>("picIcon");
    QVERIFY(picture);
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // ARGB32 keeps the colours unmultiplied by alpha, as the blending below expects.
    const QImage file = QImage(dataDir() + "/icons/quadralis-32.png").convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!file.isNull());
    QCOMPARE(shown.size(), file.size());
    int lit = 0;
    for (int y = 0; y < file.height(); ++y)
        for (int x = 0; x < file.width(); ++x) {
            const QColor c = file.pixelColor(x, y);
            const double a = c.alphaF();
            // Ordinary blending over the background (128, 0, 0). Green and blue have nothing to
            // add from behind, so they are just scaled. A clear pixel gives (128, 0, 0), an opaque
            // one its own colour.
            const QColor expected = QColor::fromRgbF(c.redF() * a + (128 / 255.0) * (1 - a), c.greenF() * a,
                                                     c.blueF() * a);
            const QColor got = shown.pixelColor(x, y);
            // One level of tolerance in each channel, for rounding in the painter's blending.
            QVERIFY2(std::abs(got.red() - expected.red()) <= 1 && std::abs(got.green() - expected.green()) <= 1
                         && std::abs(got.blue() - expected.blue()) <= 1,
                     qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            // Adds 1 for each pixel that is more than half opaque; a blank icon would match the
            // background everywhere and be caught by the count.
            lit += a > 0.5;
        }
    QVERIFY(lit > 50);  // the drawing itself, not only the background
}

// Each panel control at its designed place stands inside its frame's border
// and clear of the caption (the Render frame's "Stereo" sits 240 twips down).
void tst_MainWindow::controlsClearFrameCaptionAndBorder()
{
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    for (const char *name : {"fraRotation", "fraTranslation", "fraCamera", "fraRender"}) {
        auto *frame = f.find<PanelFrame>(name);
        QVERIFY2(frame, name);
        const QRect inside = frame->borderRect().adjusted(2, 2, -2, -2);  // within the etched line
        // Direct children only: their geometry is in the frame's coordinates, like borderRect()
        // and captionRect(). That of deeper widgets would be relative to another parent.
        const QList<QWidget *> controls = frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QVERIFY(!controls.isEmpty());
        for (const QWidget *control : controls) {
            const QString what = QString(name) + "/" + control->objectName();
            QVERIFY2(inside.contains(control->geometry()), qPrintable(what + " touches the border"));
            QVERIFY2(!control->geometry().intersects(frame->captionRect()), qPrintable(what + " touches the caption"));
        }
        QVERIFY2(frame->captionRect().right() < inside.right(), qPrintable(QString(name) + ": caption runs into the border"));
    }
}

void tst_MainWindow::aboutBoxTextsFit()
{
    MainWindowFixture f;
    frmAbout about(f.window.get());
    const QList<QLabel *> labels = about.findChildren<QLabel *>();
    // Keeps the loop from passing on a box in which few or no labels were found.
    QVERIFY(labels.size() >= 4);
    for (QLabel *label : labels) {
        // A label without text, such as one that shows a picture, has no text to fit.
        if (label->text().isEmpty())
            continue;
        // Whatever part of a label lies outside the box cannot be read, so only the part inside
        // counts as room.
        const QRect visible = label->geometry().intersected(about.rect());
        // Lays the text out at the visible width with practically unlimited height, so the result
        // tells the height it needs. The width is checked too, because a word too long for the
        // line is not broken.
        const QRectF needed = QFontMetricsF(label->font())
                                  .boundingRect(QRectF(0, 0, visible.width(), 1e6), Qt::TextWordWrap, label->text());
        QVERIFY2(needed.height() <= visible.height() && needed.width() <= visible.width(),
                 qPrintable(label->objectName() + ": needs " + QString::number(needed.height()) + " px, shows "
                            + QString::number(visible.height())));
    }
    QVERIFY(!about.findChild<QLabel *>("lblTitle")->text().contains("by its author"));
}

void tst_MainWindow::realMessageBox()
{
    // Declared before the window, so it is destroyed after the window that works on it.
    GlobalVariables gv;
    frmMain window(gv);  // the program's own presenter: a modal QMessageBox
    QString title, text;
    bool modal = false;
    // Starts as an icon that is not expected, so NoIcon below can only have come from the box.
    QMessageBox::Icon icon = QMessageBox::Critical;
    QStringList buttons;  // their texts: the box is gone once it is answered
    // Has to be queued first, as RunStartup does not return while the message is up.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        modal = box->isModal();
        icon = box->icon();
        // The mark for the mnemonic is removed, since the platform may put one into the standard
        // button's text.
        for (const QAbstractButton *button : box->buttons())
            buttons << button->text().remove('&');
        QTest::keyClick(box, Qt::Key_Return);
    });
    const std::string cwd = fixtures.dir.path().toStdString();
    RunStartup(window, gv, {}, cwd);  // returns once the box is answered
    QCOMPARE(title, QString("Quadralis"));
    QCOMPARE(text, QString::fromStdString("File does not exist: " + cwd + "/hypercube.4d"));
    QVERIFY(modal);
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QStringList{"OK"});
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_MainWindow::toolMessageBelongsToTool_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("button");
    QTest::newRow("bad angle in Matrix Functions") << "mnuMatrixOps" << "frmMatrix" << "txtTheta" << "cmdRotate";
    QTest::newRow("bad radius in the sphere creator") << "mnuToolsSphere" << "frmSphereCreator" << "txtRadius"
                                                      << "cmdCreate";
}

// The box a tool window's button raises is the tool's own, and the tool has
// the keyboard again once it is answered.
void tst_MainWindow::toolMessageBelongsToTool()
{
    QFETCH(QString, menu);
    QFETCH(QString, tool);
    QFETCH(QString, entry);
    QFETCH(QString, button);
    GlobalVariables gv;
    frmMain window(gv);  // the program's own presenter: a modal QMessageBox
    // Replaces the end of the program with nothing, so closing this window cannot end the test
    // run.
    window.setEndProgram([] {});
    window.show();
    window.findChild<QAction *>(menu)->trigger();
    auto *toolWindow = window.findChild<QWidget *>(tool);
    QVERIFY(toolWindow);
    QApplication::setActiveWindow(toolWindow);
    // The tool has to have the keyboard before the message, or its having it afterwards would not
    // mean that it came back.
    QVERIFY(QTest::qWaitForWindowActive(toolWindow));
    auto *box = toolWindow->findChild<QLineEdit *>(entry);
    // Not a number, so the button in either row has something to complain about.
    box->setText("abc");

    QWidget *owner = nullptr;
    QString text;
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        owner = shown->parentWidget();
        text = shown->text();
        QTest::keyClick(shown, Qt::Key_Return);
    });
    // Returns once the timer above has answered the box.
    QTest::mouseClick(toolWindow->findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(!text.isEmpty());
    QCOMPARE(owner, toolWindow);
    // The window system hands activation back in its own time, so the test waits for it before it
    // compares.
    QVERIFY(QTest::qWaitForWindowActive(toolWindow));
    QCOMPARE(QApplication::activeWindow(), toolWindow);
}

void tst_MainWindow::toolWindows()
{
    MainWindowFixture f;
    RunStartup(*f.window, f.gv, {hypercube()}, "/nowhere");
    f.find<QAction>("mnuToolsSphere")->trigger();
    f.find<QAction>("mnuShowPoints")->trigger();
    f.find<QAction>("mnuMatrixOps")->trigger();
    QWidget *sphere = f.window->findChild<QWidget *>("frmSphereCreator");
    QWidget *points = f.window->findChild<QWidget *>("frmShowPoints");
    QWidget *matrix = f.window->findChild<QWidget *>("frmMatrix");
    QVERIFY(sphere && points && matrix);
    QVERIFY(sphere->isVisible() && points->isVisible() && matrix->isVisible());
    QCOMPARE(sphere->windowTitle(), QString("Form1"));
    QCOMPARE(points->windowTitle(), QString("Loaded Points List"));
    QCOMPARE(matrix->windowTitle(), QString("Matrix Functions"));
    // Choosing an item again shows the same window.
    f.find<QAction>("mnuToolsSphere")->trigger();
    QCOMPARE(f.window->findChildren<QWidget *>("frmSphereCreator").size(), 1);

    QStringList closed;
    // A local class needs no Q_OBJECT here, because eventFilter is an ordinary virtual function.
    struct CloseSpy : QObject {
        QStringList *log;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // Close events are logged by object name in the order they arrive. A window that was
            // only hidden or deleted would not appear in the log.
            if (e->type() == QEvent::Close)
                *log << o->objectName();
            // False lets the event go on, so the windows really close.
            return false;
        }
    } spy;
    spy.log = &closed;
    for (QWidget *w : {sphere, points, matrix})
        w->installEventFilter(&spy);
    f.window->close();
    // The order counts as well: it is the reverse of the order in which the tools were opened.
    QCOMPARE(closed, (QStringList{"frmMatrix", "frmShowPoints", "frmSphereCreator"}));
    // Four windows close, but the program ends once.
    QCOMPARE(f.programEnds, 1);
}

void tst_MainWindow::settingsAtClose()
{
    // An earlier test's window may have stored its place here on closing.
    QFile::remove(settingsFile());
    MainWindowFixture f;
    f.window->show();
    f.window->setGeometry(40, 60, 700, 600);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // Read while the window is still open. What is stored is the place and size with the system's
    // frame, so size() would not do.
    const QRect outer = f.window->frameGeometry();
    const double d = f.window->dpi();
    f.find<QAction>("mnuFileExit")->trigger();
    QCOMPARE(f.programEnds, 1);
    QVERIFY(QFile::exists(settingsFile()));
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.beginGroup("Settings");
    // Stored in twips, not pixels: at 96 dpi, 15 to a pixel, an outer width of 700 pixels would be
    // written as 10500.
    QCOMPARE(settings.value("MainLeft").toString(), QString::number(PixelsToTwips(outer.left(), d)));
    QCOMPARE(settings.value("MainTop").toString(), QString::number(PixelsToTwips(outer.top(), d)));
    QCOMPARE(settings.value("MainWidth").toString(), QString::number(PixelsToTwips(outer.width(), d)));
    QCOMPARE(settings.value("MainHeight").toString(), QString::number(PixelsToTwips(outer.height(), d)));
}

void tst_MainWindow::nothingStoredWhenMinimised()
{
    QFile::remove(settingsFile());
    MainWindowFixture f;
    f.window->show();
    f.window->setWindowState(Qt::WindowMinimized);
    // The window system reports the state later, and closing before that would store the normal
    // window's place.
    QTRY_VERIFY(f.window->isMinimized());
    f.window->close();
    QCOMPARE(f.programEnds, 1);
    QVERIFY(!QFile::exists(settingsFile()));
}

// The settings go only where a file is or can be made: a FIFO, a socket, or a
// link to one (a device would be the same) is left as it is, nothing is
// stored, and the program still ends, at once.
void tst_MainWindow::settingsOnlyIntoFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stored");
    // The row names are for the log. The test takes its case from the text of `kind`, so the
    // wording of these values matters.
    QTest::newRow("regular file") << "file" << true;
    QTest::newRow("symbolic link to a regular file") << "link to file" << true;
    QTest::newRow("FIFO") << "FIFO" << false;
    QTest::newRow("symbolic link to a FIFO") << "link to FIFO" << false;
    QTest::newRow("symbolic link to a socket") << "link to socket" << false;
    QTest::newRow("dangling symbolic link") << "dangling link" << false;
    QTest::newRow("FIFO as the lock file") << "FIFO lock" << false;
}

void tst_MainWindow::settingsOnlyIntoFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, stored);
    // The settings folder of initTestCase: the program takes its place once.
    QDir folder(configDir.path() + "/Quadralis");
    // Each row starts with an empty folder, so no node of the row before is in the way.
    QVERIFY(folder.removeRecursively() && folder.mkpath("."));
    QFile::remove(configDir.path() + "/elsewhere");
    const std::string conf = settingsFile().toStdString();
    const std::string elsewhere = (configDir.path() + "/elsewhere").toStdString();
    // Runs on every way out, also when a check fails and returns early, so no FIFO stays behind at
    // the settings path for a later test to open.
    const auto cleanUp = qScopeGuard([&] {
        folder.removeRecursively();
        QFile::remove(QString::fromStdString(elsewhere));
    });
    std::vector<std::string> fifos;
    const bool throughLink = kind.startsWith("link") || kind == "dangling link";
    // The node that has to be left alone or written to: the link's far end for the link rows, the
    // lock file for "FIFO lock", otherwise the settings file itself. For "link to FIFO" that is
    // `elsewhere`, with the settings path linked to it.
    const std::string node = throughLink ? elsewhere : kind == "FIFO lock" ? conf + ".lock" : conf;
    // Takes "file" and "link to file"; the next branch takes the three kinds with FIFO in them.
    // For the dangling link neither applies, so its far end is never made.
    if (kind.endsWith("file")) {
        QFile file(QString::fromStdString(node));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An entry from before, which has to survive beside the new settings.
        file.write("[Other]\nKept=1\n");
    } else if (kind.contains("FIFO")) {
        QCOMPARE(::mkfifo(node.c_str(), 0600), 0);
        fifos.push_back(node);
    }
    if (kind == "link to socket") {  // a node that is no file, as a device is
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less, so that at least one zero byte is left after the path in sun_path.
        QVERIFY(fd >= 0 && node.size() < sizeof address.sun_path);
        // std::string's copy() writes no closing zero; the {} above has already filled the array
        // with zeros.
        node.copy(address.sun_path, node.size());
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd);  // the node stays
    }
    if (throughLink)
        QCOMPARE(::symlink(node.c_str(), conf.c_str()), 0);
    // The word struct is needed because a function of the same name, stat, hides the type.
    struct stat before {};
    // lstat looks at the node itself. It fails only for a node that is not there, as with the
    // dangling link, and the checks after closing depend on this.
    const bool nodeExisted = ::lstat(node.c_str(), &before) == 0;

    {
        // Made before the fixture and so destroyed after it, which covers the window's whole life.
        // The block ends both before the files are looked at.
        const FifoUnblocker unblocker(fifos);
        MainWindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.find<QAction>("mnuFileExit")->trigger();
        QCOMPARE(f.programEnds, 1);
        QVERIFY2(!unblocker.foundBlocked(), "closing waited on a FIFO");
    }

    struct stat after {};
    if (stored) {  // a new regular file in place of the old
        QCOMPARE(::lstat(node.c_str(), &after), 0);
        QVERIFY(S_ISREG(after.st_mode));
    } else if (nodeExisted) {  // still the same node, not replaced by a file
        QCOMPARE(::lstat(node.c_str(), &after), 0);
        // The same inode and the same type together show that the node was neither replaced nor
        // turned into a file.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    } else {
        QVERIFY(::lstat(node.c_str(), &after) != 0);  // nothing made at a dangling link's end
    }
    if (throughLink) {
        // lstat does not follow links, so this sees the link itself: the settings may go through
        // it, but must not take its place.
        QCOMPARE(::lstat(conf.c_str(), &after), 0);
        QVERIFY(S_ISLNK(after.st_mode));
    }
    if (!stored)
        return;
    // Read from the node and not through the link, so this shows where the data really went.
    QSettings settings(QString::fromStdString(node), QSettings::IniFormat);
    // The older entry is still there, so storing merges into the file and does not start it
    // afresh.
    QCOMPARE(settings.value("Other/Kept").toString(), QString("1"));
    QVERIFY(!settings.value("Settings/MainWidth").toString().isEmpty());
}

QTEST_MAIN(tst_MainWindow)
#include "tst_main_window.moc"
