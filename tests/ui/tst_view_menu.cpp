// The View menu's projections, stereo modes, Reset View, saved views and
// Copy View as Command, driven as a user drives them, with quadralis-cli at
// hand to draw the same views.

#include "core/ViewText.h"
#include "tests/support/TempDir.h"
#include "tests/ui/FileMenuFixture.h"
#include "ui/main/HoldButton.h"
#include "ui/main/SettingsStore.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QtTest>

using namespace quadralis;

namespace {

QString dataFile(const char *name)
{
    return qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/" + name;
}

// A window on the 24-cell, started afresh: no settings from an earlier test.
struct ViewFixture : FileMenuFixture {
    ViewFixture() : FileMenuFixture(dataFile("24-cell.4d").toStdString()) {}
    QCheckBox *box(const char *name) const { return find<QCheckBox>(QString::fromLatin1(name)); }
    QLineEdit *text(const char *name) const { return find<QLineEdit>(QString::fromLatin1(name)); }
    QString status() const { return find<QLabel>("lblStatus")->text(); }
};

// The picture quadralis-cli render draws of FILE with `options`.
QImage rendered(const QString &file, const QStringList &options, const QString &folder)
{
    const QString out = folder + "/cli.png";
    QFile::remove(out);
    const CliResult r = RunCli(QStringList{"render", file, "-o", out} + options);
    if (r.exitCode != 0)
        qWarning("%s", r.err.constData());
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

QImage opaque(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// Every lit pixel of each picture lies within one pixel of a lit pixel of the other.
bool withinOnePixel(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    auto lit = [](const QImage &image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && (image.pixel(x, y) & 0xFFFFFF) != 0;
    };
    for (const auto &[one, other] : {std::pair(&a, &b), std::pair(&b, &a)})
        for (int y = 0; y < one->height(); ++y)
            for (int x = 0; x < one->width(); ++x) {
                if (!lit(*one, x, y))
                    continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = lit(*other, x + dx, y + dy);
                if (!near)
                    return false;
            }
    return true;
}

// What the View menu holds, the submenus by their titles.
QStringList itemsOf(const QMenu *menu)
{
    QStringList items;
    for (const QAction *a : menu->actions())
        items << (a->isSeparator() ? QString("-") : a->text());
    return items;
}

// Types `name` into the name dialog that the next modal loop shows, then,
// when `answer` is given, answers the question that follows it.
void answerSaveDialog(const QString &name, std::optional<QMessageBox::StandardButton> answer = std::nullopt)
{
    QTimer::singleShot(0, [name, answer] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QString("dlgSaveView"));
        auto *line = dialog->findChild<QLineEdit *>();
        QVERIFY(line);
        if (answer) {
            QTimer::singleShot(0, [answer] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                QCOMPARE(box->objectName(), QString("dlgReplaceView"));
                QTest::mouseClick(box->button(*answer), Qt::LeftButton);
            });
        }
        QTest::keyClicks(line, name);
        QTest::keyClick(line, Qt::Key_Return);
    });
}

void hover(QWidget *surface, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
}

}  // namespace

class tst_ViewMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void menuItems();
    void projectionIsTheCommandsPicture_data();
    void projectionIsTheCommandsPicture();
    void stereoModesAndColorW();
    void readoutInTheLeftHalf();
    void modesKeptInTheSettings();
    void resetView();
    void savedViewRestoresTheView();
    void savedViewsSurviveARestart();
    void savedNameReplacedAfterAQuestion();
    void copiedCommandDrawsTheDisplay();
    void copiedCommandOfATurnedView();
    void copyNeedsAFile();

private:
    QString settingsFile() const { return SettingsFilePath(); }
    FixtureDir fixtures;
    QTemporaryDir configDir;
};

void tst_ViewMenu::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", configDir.path().toUtf8());
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
    QVERIFY(QFile::exists(dataFile("24-cell.4d")));
}

void tst_ViewMenu::init()
{
    QFile::remove(settingsFile());
}

// After "Refresh", a separator, then the new items; the cross-section follows them.
void tst_ViewMenu::menuItems()
{
    ViewFixture f;
    const QMenu *view = f.find<QMenu>("mnuView");
    QCOMPARE(itemsOf(view), (QStringList{"&Refresh", "-", "&Projection", "Stereo &Mode", "Reset &View",
                                         "&Saved Views", "Copy View as &Command", "-", "Cross-Sectio&n..."}));
    QCOMPARE(itemsOf(f.find<QMenu>("mnuViewProjection")),
             (QStringList{"&Perspective", "&Orthographic", "&Stereographic"}));
    QCOMPARE(itemsOf(f.find<QMenu>("mnuViewStereoMode")), (QStringList{"&Red/Blue", "&Parallel", "&Cross-Eyed"}));
    QCOMPARE(itemsOf(f.find<QMenu>("mnuViewSaved")), QStringList{"&Save Current View..."});
    // Radio items, the specified view checked at start.
    for (const char *name : {"mnuViewPerspective", "mnuViewOrthographic", "mnuViewStereographic", "mnuViewRedBlue",
                             "mnuViewParallel", "mnuViewCrossEyed"}) {
        QAction *item = f.action(name);
        QVERIFY(item);
        QVERIFY(item->isCheckable());
        QVERIFY(item->actionGroup() && item->actionGroup()->isExclusive());
    }
    QVERIFY(f.action("mnuViewPerspective")->isChecked());
    QVERIFY(f.action("mnuViewRedBlue")->isChecked());
    QCOMPARE(f.window->viewState().ProjectionKind, ProjectionMode::Perspective);
    QCOMPARE(f.window->viewState().StereoKind, StereoMode::RedBlue);
}

void tst_ViewMenu::projectionIsTheCommandsPicture_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("stereographic") << "mnuViewStereographic" << QStringList{"--projection", "stereographic"};
    QTest::newRow("orthographic") << "mnuViewOrthographic" << QStringList{"--projection", "orthographic"};
    QTest::newRow("perspective again") << "mnuViewPerspective" << QStringList{};
}

// The display after choosing a projection is what quadralis-cli render draws
// of the same view at the display's size.
void tst_ViewMenu::projectionIsTheCommandsPicture()
{
    QFETCH(QString, item);
    QFETCH(QStringList, options);
    ViewFixture f;
    const QImage start = opaque(f.shown());
    const long long frames = f.frames();
    f.action("mnuViewStereographic")->trigger();
    f.action(qPrintable(item))->trigger();
    QVERIFY(f.frames() > frames);  // at once
    QVERIFY(f.action(qPrintable(item))->isChecked());
    const QImage shown = opaque(f.shown());
    const QImage expected = rendered(dataFile("24-cell.4d"),
                                     options + QStringList{"--size", f.sizeOption(f.displaySize())}, fixtures.dir.path());
    QCOMPARE(shown.size(), expected.size());
    QVERIFY(shown == expected);
    QCOMPARE(shown == start, options.isEmpty());
}

// Side by side the Stereo and Color W boxes do not exclude each other;
// red/blue they do, and choosing red/blue with both ticked unticks Color W.
void tst_ViewMenu::stereoModesAndColorW()
{
    ViewFixture f;
    QCheckBox *stereo = f.box("chkStereo"), *colorW = f.box("chkColorW");
    f.action("mnuViewParallel")->trigger();
    QTest::mouseClick(stereo, Qt::LeftButton);
    QTest::mouseClick(colorW, Qt::LeftButton);
    QVERIFY(stereo->isChecked());
    QVERIFY(colorW->isChecked());
    const QImage expected =
        rendered(dataFile("24-cell.4d"),
                 {"--stereo-mode", "parallel", "--color-w", "--size", f.sizeOption(f.displaySize())},
                 fixtures.dir.path());
    QVERIFY(opaque(f.shown()) == expected);
    f.action("mnuViewCrossEyed")->trigger();
    QVERIFY(stereo->isChecked() && colorW->isChecked());
    QVERIFY(opaque(f.shown()) == rendered(dataFile("24-cell.4d"),
                                          {"--stereo-mode", "cross", "--color-w", "--size",
                                           f.sizeOption(f.displaySize())},
                                          fixtures.dir.path()));
    f.action("mnuViewRedBlue")->trigger();
    QVERIFY(stereo->isChecked());
    QVERIFY(!colorW->isChecked());
    QTest::mouseClick(colorW, Qt::LeftButton);
    QVERIFY(colorW->isChecked());
    QVERIFY(!stereo->isChecked());
}

// Side by side the point readout reads the left half's view, in the left half.
void tst_ViewMenu::readoutInTheLeftHalf()
{
    ViewFixture f;
    f.action("mnuViewParallel")->trigger();
    QTest::mouseClick(f.box("chkStereo"), Qt::LeftButton);
    // Parallel: the second view on the left, drawn as on a surface of half the width.
    const int half = f.displaySize().width() / 2;
    const float height = float(f.displaySize().height());
    auto leftPixel = [&](int i) {
        const Vector4 &s = f.gv.StereoScreenPoints[size_t(i)];
        return QPointF(s.X * f.gv.ViewScale + float(half) / 2, s.Y * f.gv.ViewScale + height / 2);
    };
    DisplaySurface *display = f.window->display(f.gv.DrawBuffer);
    int point = 0;
    for (int i = 1; i <= f.gv.NumPoints && point == 0; ++i)
        if (leftPixel(i).x() < half - 10)
            point = i;
    QVERIFY(point > 0);
    const QImage before = f.window->display(f.gv.DrawBuffer)->canvas().image().copy();
    hover(display, leftPixel(point));
    QVERIFY2(f.status().startsWith(QString("Point %1 [").arg(point, 2)), qPrintable(f.status()));
    // The marker is drawn in the left half alone.
    const QImage marked = f.window->display(f.gv.DrawBuffer)->canvas().image();
    for (int y = 0; y < marked.height(); ++y)
        for (int x = half; x < marked.width(); ++x)
            QVERIFY(marked.pixel(x, y) == before.pixel(x, y));
    // Where the first view shows the same point, in the right half, nothing is found.
    hover(display, QPointF(1, 1));
    QCOMPARE(f.status(), QString());
    const Vector4 &s = f.gv.ScreenPoints[size_t(point)];
    hover(display, QPointF(half + s.X * f.gv.ViewScale + float(half) / 2, s.Y * f.gv.ViewScale + height / 2));
    QCOMPARE(f.status(), QString());
}

// The modes are written to the settings file's own section as they change,
// and read back at the next start.
void tst_ViewMenu::modesKeptInTheSettings()
{
    {
        ViewFixture f;
        f.action("mnuViewStereographic")->trigger();
        f.action("mnuViewCrossEyed")->trigger();
        QSettings settings(settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.value("View/Projection").toString(), QString("stereographic"));
        QCOMPARE(settings.value("View/StereoMode").toString(), QString("cross"));
        QVERIFY(!settings.contains("Settings/MainLeft"));  // the window's place is still stored at exit alone
    }
    ViewFixture again;
    QVERIFY(again.action("mnuViewStereographic")->isChecked());
    QVERIFY(again.action("mnuViewCrossEyed")->isChecked());
    QCOMPARE(again.window->viewState().ProjectionKind, ProjectionMode::Stereographic);
}

// Reset View brings back the start values of the turn, the translation, the
// zooms, the field of view and the modes, and the controls show them.
void tst_ViewMenu::resetView()
{
    ViewFixture f;
    const QImage start = opaque(f.shown());
    f.turnOnce();
    FileMenuFixture::typeInto(f.text("txtTrans(0)"), "0.5");
    FileMenuFixture::typeInto(f.text("txtZoom(0)"), "7");
    FileMenuFixture::typeInto(f.text("txtZoom(1)"), "3.5");
    FileMenuFixture::typeInto(f.text("txtFOV"), "60");
    f.action("mnuViewOrthographic")->trigger();
    f.action("mnuViewParallel")->trigger();
    QVERIFY(opaque(f.shown()) != start);
    f.action("mnuViewReset")->trigger();
    QCOMPARE(f.text("txtTrans(0)")->text(), QString("0"));
    QCOMPARE(f.text("txtZoom(0)")->text(), QString("5"));
    QCOMPARE(f.text("txtZoom(1)")->text(), QString("5"));
    QCOMPARE(f.text("txtFOV")->text(), QString("90"));
    QCOMPARE(f.find<QScrollBar>("hscFOV")->value(), 90);
    QVERIFY(f.action("mnuViewPerspective")->isChecked());
    QVERIFY(f.action("mnuViewRedBlue")->isChecked());
    QVERIFY(f.window->viewState() == StartView());
    QVERIFY(opaque(f.shown()) == start);
}

// A saved view chosen after turning away gives the same view and picture.
void tst_ViewMenu::savedViewRestoresTheView()
{
    ViewFixture f;
    f.turnOnce();
    f.turnOnce();
    FileMenuFixture::typeInto(f.text("txtTrans(1)"), "-0.25");
    FileMenuFixture::typeInto(f.text("txtFOV"), "45.3");  // a fraction the bar rounds to where it stands
    QTest::mouseClick(f.box("chkGradient"), Qt::LeftButton);
    f.action("mnuViewStereographic")->trigger();
    f.find<QScrollBar>("hscLineWidth")->setValue(2);
    const ViewState saved = f.window->viewState();
    const QImage picture = opaque(f.shown());
    answerSaveDialog("Turned, moved");
    f.action("mnuViewSaveCurrent")->trigger();
    QCOMPARE(itemsOf(f.find<QMenu>("mnuViewSaved")), (QStringList{"&Save Current View...", "-", "Turned, moved"}));

    f.turnOnce();
    f.action("mnuViewReset")->trigger();
    QTest::mouseClick(f.box("chkGradient"), Qt::LeftButton);
    QTest::mouseClick(f.box("chkStereo"), Qt::LeftButton);
    QVERIFY(opaque(f.shown()) != picture);
    f.action("mnuViewSavedView(0)")->trigger();
    QVERIFY(f.window->viewState() == saved);
    QCOMPARE(f.text("txtFOV")->text(), QString("45.3"));
    QCOMPARE(f.find<QScrollBar>("hscFOV")->value(), 45);
    // The orientation is restored in one turn, the scene turned by it: the
    // same picture within rounding; here, where no point lies near a pixel's
    // edge, pixel for pixel.
    QVERIFY(opaque(f.shown()) == picture);
}

void tst_ViewMenu::savedViewsSurviveARestart()
{
    ViewState saved;
    {
        ViewFixture f;
        f.turnOnce();
        f.action("mnuViewParallel")->trigger();
        QTest::mouseClick(f.box("chkStereo"), Qt::LeftButton);
        saved = f.window->viewState();
        answerSaveDialog("side by side & turned");
        f.action("mnuViewSaveCurrent")->trigger();
    }
    ViewFixture again;
    QCOMPARE(itemsOf(again.find<QMenu>("mnuViewSaved")),
             (QStringList{"&Save Current View...", "-", "side by side && turned"}));
    again.action("mnuViewSavedView(0)")->trigger();
    QVERIFY(again.window->viewState() == saved);
}

// A name that is saved already is replaced only when the question says so.
void tst_ViewMenu::savedNameReplacedAfterAQuestion()
{
    ViewFixture f;
    answerSaveDialog("mine");
    f.action("mnuViewSaveCurrent")->trigger();
    const ViewState first = f.window->viewState();
    f.turnOnce();
    answerSaveDialog("mine", QMessageBox::No);
    f.action("mnuViewSaveCurrent")->trigger();
    QCOMPARE(itemsOf(f.find<QMenu>("mnuViewSaved")).size(), 3);
    f.action("mnuViewSavedView(0)")->trigger();
    QVERIFY(f.window->viewState() == first);
    f.turnOnce();
    const ViewState second = f.window->viewState();
    answerSaveDialog("mine", QMessageBox::Yes);
    f.action("mnuViewSaveCurrent")->trigger();
    QCOMPARE(itemsOf(f.find<QMenu>("mnuViewSaved")), (QStringList{"&Save Current View...", "-", "mine"}));
    f.action("mnuViewReset")->trigger();
    f.action("mnuViewSavedView(0)")->trigger();
    QVERIFY(f.window->viewState() == second);
    // Cancelled, nothing is saved.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTest::keyClick(dialog->findChild<QLineEdit *>(), Qt::Key_Escape);
    });
    f.action("mnuViewSaveCurrent")->trigger();
    QCOMPARE(itemsOf(f.find<QMenu>("mnuViewSaved")).size(), 3);
}

namespace {
// Runs the copied command line in a POSIX shell in `folder`, with
// quadralis-cli on the PATH, and returns the picture it wrote.
QImage runCopied(const QString &line, const QString &folder)
{
    QProcess shell;
    shell.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QFileInfo(CliPath()).absolutePath() + ":" + environment.value("PATH"));
    shell.setProcessEnvironment(environment);
    QFile::remove(folder + "/view.png");
    shell.start("/bin/sh", {"-c", line});
    if (!shell.waitForFinished(30000) || shell.exitCode() != 0)
        qWarning("%s", shell.readAllStandardError().constData());
    return QImage(folder + "/view.png").convertToFormat(QImage::Format_RGB32);
}
}  // namespace

// The copied command, run, draws the display's picture: an unturned view
// pixel for pixel, with every option the view needs.
void tst_ViewMenu::copiedCommandDrawsTheDisplay()
{
    // A path with a blank and a quote, which the command line quotes.
    const QString folder = fixtures.dir.path() + "/it's here";
    QVERIFY(QDir().mkpath(folder));
    const QString scene = folder + "/24 cell.4d";
    QFile::remove(scene);
    QVERIFY(QFile::copy(dataFile("24-cell.4d"), scene));
    FileMenuFixture f(scene.toStdString());
    FileMenuFixture::typeInto(f.window->findChild<QLineEdit *>("txtTrans(2)"), "0.75");
    FileMenuFixture::typeInto(f.window->findChild<QLineEdit *>("txtZoom(0)"), "6.5");
    FileMenuFixture::typeInto(f.window->findChild<QLineEdit *>("txtFOV"), "70");
    f.action("mnuViewStereographic")->trigger();
    f.action("mnuViewCrossEyed")->trigger();
    QTest::mouseClick(f.window->findChild<QCheckBox *>("chkStereo"), Qt::LeftButton);
    QTest::mouseClick(f.window->findChild<QCheckBox *>("chkGradient"), Qt::LeftButton);
    f.window->findChild<QScrollBar *>("hscStereo")->setValue(-20);
    f.action("mnuViewCopyCommand")->trigger();
    const QString line = QGuiApplication::clipboard()->text();
    QVERIFY2(line.startsWith("quadralis-cli render '" + folder.left(folder.indexOf('\'')) + "'\\''s here/24 cell.4d' -o "
                             "view.png --size " + f.sizeOption(f.displaySize()) + " --matrix 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1"),
             qPrintable(line));
    QVERIFY2(line.contains("--projection stereographic") && line.contains("--stereo-mode cross") &&
                 line.contains("--gradient") && line.contains("--depth -20") && line.contains("--zoom 6.5,5") &&
                 line.contains("--fov 70") && line.contains("--translate 0,0,0.75,0"),
             qPrintable(line));
    const QImage drawn = runCopied(line, fixtures.dir.path());
    QVERIFY(!drawn.isNull());
    QVERIFY(drawn == opaque(f.shown()));
}

// A view turned step by step: the command turns the loaded scene once, by
// the product of the steps, within one pixel of the display.
void tst_ViewMenu::copiedCommandOfATurnedView()
{
    ViewFixture f;
    for (int i = 0; i < 3; ++i)
        f.turnOnce();
    HoldButton *xw = f.find<HoldButton>("cmdRotate(3)");
    QTest::mousePress(xw, Qt::LeftButton);
    runUntil([&] { return f.gv.Orientation(0, 3) != 0; });
    QTest::mouseRelease(xw, Qt::LeftButton);
    f.action("mnuViewCopyCommand")->trigger();
    const QImage drawn = runCopied(QGuiApplication::clipboard()->text(), fixtures.dir.path());
    QVERIFY(!drawn.isNull());
    QVERIFY(withinOnePixel(drawn, opaque(f.shown())));
}

// The command needs the scene's file: after the sphere creator it is disabled,
// after a load enabled again.
void tst_ViewMenu::copyNeedsAFile()
{
    ViewFixture f;
    QAction *copy = f.action("mnuViewCopyCommand");
    QVERIFY(copy->isEnabled());
    f.window->openSphereCreator();
    QPushButton *create = f.window->findChild<QPushButton *>("cmdCreate");
    QVERIFY(create);
    QTest::mouseClick(create, Qt::LeftButton);
    QVERIFY(f.gv.SceneFile.empty());
    QVERIFY(!copy->isEnabled());
    QGuiApplication::clipboard()->setText("before");
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    f.window->OpenSceneFile(dataFile("24-cell.4d").toStdString());
    QVERIFY(copy->isEnabled());
}

QTEST_MAIN(tst_ViewMenu)
#include "tst_view_menu.moc"
