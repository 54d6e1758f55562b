// View > Cross-Section... driven as a user drives it: one window, its
// controls and their defaults, the note on a scene without faces, the
// section following the controls and the turns, and the window's picture
// against 'quadralis-cli render --slice' of the same view.

#include "formats/SceneExport.h"
#include "scene/generate/SceneGenerators.h"
#include "tests/support/CliRunner.h"
#include "tests/support/PictureTally.h"
#include "tests/support/MatrixOption.h"
#include "tests/support/ScrollBarThumb.h"
#include "tests/support/TempDir.h"
#include "tests/ui/FileMenuFixture.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/StartupSequence.h"
#include "ui/tools/frmCrossSection.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

using namespace quadralis;

namespace {

// Checks the section by the pixels on display and by the SectionView the main window holds. The
// tests open the section window from its menu item, work its controls with clicks and keys, then
// copy the picture and tally colours: green appears with the section, blue with the wireframe,
// full blue with a wireframe that is not dimmed. The command-line program supplies the reference
// picture and STL for the same file, so initTestCase has to write the tesseract first. Controls
// are looked up by name at each use, because closing the section window deletes it.
template <typename T>
T *find(const MainWindowFixture &f, const char *name)
{
    return f.find<T>(QString::fromLatin1(name));
}

void click(QAbstractButton *button)
{
    // Clicked near the left edge: a check box or radio button answers on its indicator and label,
    // and the middle of a wide one can be empty room.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

void type(QLineEdit *box, const QString &text)
{
    // The old text is selected and deleted, then the new one arrives key by key. The section
    // window therefore meets each text on the way, for "1.5" an empty box, "1" and "1.", and the
    // tests look at the last state.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// A click on the bar's arrow that adds a step.
void clickRightArrow(QScrollBar *bar)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center());
}

}  // namespace

class tst_CrossSectionWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menuOpensOneWindow();
    void sceneWithoutFaces();
    void sectionFollowsTheControls();
    void sectionFollowsTheTurns();
    void windowEqualsRender_data();
    void windowEqualsRender();
    void exportSceneWritesTheSection();

private:
    // A window started on the hypercube, shown, then showing `scene`.
    struct Started : MainWindowFixture {
        explicit Started(const std::string &scene = {})
        {
            // The path is absolute, so the current folder handed over, "/nowhere", plays no part.
            // QUADRALIS_SOURCE_DIR has to be set in the environment.
            RunStartup(*window, gv, {(qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/hypercube.4d").toStdString()},
                       "/nowhere");
            window->show();
            if (!scene.empty())
                window->OpenSceneFile(scene);
        }
        frmCrossSection *open()
        {
            // Triggers the item each time, also when the window is already open;
            // menuOpensOneWindow relies on that to compare two results.
            find<QAction>("mnuViewCrossSection")->trigger();
            return window->findChild<frmCrossSection *>("frmCrossSection");
        }
        // Needs a section window: call open() first and do not use it after the window has closed,
        // since the lookup's result is dereferenced.
        template <typename T>
        T *control(const QString &name) const
        {
            return window->findChild<frmCrossSection *>("frmCrossSection")->findChild<T *>(name);
        }
        QImage shown() const
        {
            // DrawBuffer is the number of the surface with the latest frame. The copy keeps its
            // pixels when later frames are drawn, so pictures from before and after can be
            // compared.
            return find<DisplaySurface>(QString("picDisp(%1)").arg(gv.DrawBuffer))->canvas().image().copy();
        }
        // One drag step over the display, as the mouse makes it.
        void dragOnce()
        {
            // Looked up once, before the press: a frame drawn during the drag may change
            // DrawBuffer, while the move and the release belong to the widget that took the press.
            DisplaySurface *surface = find<DisplaySurface>(QString("picDisp(%1)").arg(gv.DrawBuffer));
            const long long before = frames();
            QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(200, 200));
            QTest::mouseMove(surface, QPoint(230, 210));
            QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(230, 210));
            // Waits for at least one new frame, as drawing may come after the events. More than
            // one is accepted.
            QTRY_VERIFY(frames() > before);
        }
    };

    FixtureDir fixtures;
    // Path of the 4OFF file written by initTestCase. It has faces for the plane to cut, which
    // hypercube.4d has not.
    std::string tesseract;
};

void tst_CrossSectionWindow::initTestCase()
{
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
    const GenerateResult made = GenerateNamedScene({"tesseract"});
    tesseract = fixtures.write("tesseract.off", QByteArray::fromStdString(WriteFourOffText(*made.scene)));
}

void tst_CrossSectionWindow::menuOpensOneWindow()
{
    Started f;
    QAction *item = f.find<QAction>("mnuViewCrossSection");
    QVERIFY(item);
    QCOMPARE(item->text(), QString("Cross-Sectio&n..."));
    frmCrossSection *window = f.open();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Cross-Section"));
    QCOMPARE(f.open(), window);
    // Counted too, since the lookup by name would not show a second window.
    QCOMPARE(f.window->findChildren<frmCrossSection *>().size(), qsizetype(1));
    // The defaults: off, W, depth 0 in the middle of the bar, over the wireframe.
    QVERIFY(!f.control<QCheckBox>("chkSection")->isChecked());
    QVERIFY(f.control<QRadioButton>("optAxis(3)")->isChecked());
    QCOMPARE(f.control<QLineEdit>("txtDepth")->text(), QString("0"));
    // The bar runs from 0 to 1000 over the range of depths, so 500 is depth 0.
    QCOMPARE(f.control<QScrollBar>("hscDepth")->value(), 500);
    QVERIFY(f.control<QRadioButton>("optStyle(0)")->isChecked());
    // Opening the window alone must leave the view's section as a default SectionView.
    QCOMPARE(f.window->viewState().Section, SectionView{});
}

void tst_CrossSectionWindow::sceneWithoutFaces()
{
    // The hypercube's ".4d" file has no faces: the window says so, and the
    // section, switched on, only dims the wireframe.
    Started f;
    f.open();
    QVERIFY(f.control<QLabel>("lblNoFaces")->isVisible());
    QVERIFY(f.control<QLabel>("lblNoFaces")->text().startsWith("The scene has no faces"));
    QVERIFY(TallyPicture(f.shown()).fullBlue > 0);
    click(f.control<QCheckBox>("chkSection"));
    QVERIFY(f.window->viewState().Section.On);
    const PictureTally t = TallyPicture(f.shown());
    // No green means nothing was cut. Blue without full blue means that the lines are still drawn,
    // but dimmed.
    QCOMPARE(t.green, 0);
    QCOMPARE(t.fullBlue, 0);
    QVERIFY(t.blue > 0);
}

void tst_CrossSectionWindow::sectionFollowsTheControls()
{
    Started f(tesseract);
    f.open();
    QVERIFY(!f.control<QLabel>("lblNoFaces")->isVisible());
    QCOMPARE(f.control<QLabel>("lblRange")->text(), QString("-2 to 2"));  // the tesseract's circumradius
    QCOMPARE(TallyPicture(f.shown()).green, 0);

    click(f.control<QCheckBox>("chkSection"));
    const QImage atZero = f.shown();
    QVERIFY(TallyPicture(atZero).green > 200);

    // Typed, the depth moves the bar; the bar writes the box.
    type(f.control<QLineEdit>("txtDepth"), "1.5");
    // Depths -2 to 2 spread over 1000 steps: (1.5 + 2) / 4 * 1000 = 875.
    QCOMPARE(f.control<QScrollBar>("hscDepth")->value(), 875);
    QCOMPARE(f.window->viewState().Section.Plane, (SectionPlane{3, 1.5}));
    // Only a difference is asked for. The unturned tesseract reaches from -1 to 1 along W, so a
    // plane at 1.5 misses it and there may be no green.
    QVERIFY(f.shown() != atZero);
    // One step is 4 / 1000 = 0.004, so the bar goes to 876 and the box to 1.504.
    clickRightArrow(f.control<QScrollBar>("hscDepth"));
    QCOMPARE(f.control<QLineEdit>("txtDepth")->text(), QString("1.504"));
    QCOMPARE(f.window->viewState().Section.Plane.depth, 1.504);
    // Beyond the shape: nothing to cut.
    type(f.control<QLineEdit>("txtDepth"), "3");
    // The bar stops at its end, which stands for depth 2, although 3 was typed.
    QCOMPARE(f.control<QScrollBar>("hscDepth")->value(), 1000);
    QCOMPARE(TallyPicture(f.shown()).green, 0);
    type(f.control<QLineEdit>("txtDepth"), "0");
    // Back at 0 the picture is the first one again, pixel for pixel, so the depths in between left
    // nothing behind.
    QCOMPARE(f.shown(), atZero);

    // Another axis, then the section alone.
    click(f.control<QRadioButton>("optAxis(0)"));
    QCOMPARE(f.window->viewState().Section.Plane.axis, 0);
    QVERIFY(f.shown() != atZero);
    click(f.control<QRadioButton>("optStyle(1)"));
    const PictureTally alone = TallyPicture(f.shown());
    QVERIFY(alone.green > 200);
    // With the section alone the wireframe is not drawn at all, not even dimmed.
    QCOMPARE(alone.blue, 0);

    // Closed, the section goes from the picture.
    f.window->findChild<frmCrossSection *>("frmCrossSection")->close();
    // The section is off as soon as close() returns. The window itself is deleted later, from the
    // event loop, hence the wait on the next line.
    QCOMPARE(f.window->viewState().Section.On, false);
    QTRY_VERIFY(!f.window->findChild<frmCrossSection *>("frmCrossSection"));
    QCOMPARE(TallyPicture(f.shown()).green, 0);
    QVERIFY(TallyPicture(f.shown()).fullBlue > 0);
}

void tst_CrossSectionWindow::sectionFollowsTheTurns()
{
    Started f(tesseract);
    f.open();
    click(f.control<QCheckBox>("chkSection"));
    type(f.control<QLineEdit>("txtDepth"), "0.5");
    const QImage before = f.shown();
    f.dragOnce();
    QVERIFY(f.shown() != before);
    // The turned wireframe alone would change the picture; the green shows that the plane still
    // cuts the turned shape.
    QVERIFY(TallyPicture(f.shown()).green > 200);
}

void tst_CrossSectionWindow::windowEqualsRender_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<bool>("alone");
    QTest::newRow("W, over the wireframe") << 3 << false;
    QTest::newRow("Y, alone") << 1 << true;
}

void tst_CrossSectionWindow::windowEqualsRender()
{
    // After a turn: render with the window's orientation as --matrix, the
    // same slice, at the display's size.
    QFETCH(int, axis);
    QFETCH(bool, alone);
    Started f(tesseract);
    f.open();
    click(f.control<QCheckBox>("chkSection"));
    click(f.control<QRadioButton>(QString("optAxis(%1)").arg(axis)));
    if (alone)
        click(f.control<QRadioButton>("optStyle(1)"));
    type(f.control<QLineEdit>("txtDepth"), "0.25");
    f.dragOnce();
    const QImage shown = f.shown();
    // Without this, two pictures that both lack a section could be equal and pass.
    QVERIFY(TallyPicture(shown).green > 0);

    const std::string out = fixtures.path("render.png");
    // Size, matrix and slice come from the window under test, so the pictures can match to the
    // pixel. The axis index picks its letter from "XYZW": 3 gives "W=0.25".
    QStringList args{"render", QString::fromStdString(tesseract), "-o", QString::fromStdString(out), "--size",
                     QString("%1x%2").arg(shown.width()).arg(shown.height()), "--matrix",
                     MatrixOption(f.gv.Orientation), "--slice", QString("%1=0.25").arg("XYZW"[axis])};
    if (alone)
        args << "--section-only";
    const CliResult r = RunCli(args);
    QCOMPARE(r.exitCode, 0);
    // QImage compares unequal when the pixel formats differ in kind, and a PNG loads in a format
    // of its own, so it is converted first.
    QCOMPARE(QImage(QString::fromStdString(out)).convertToFormat(shown.format()), shown);
}

void tst_CrossSectionWindow::exportSceneWritesTheSection()
{
    // File > Export Scene offers STL while a section is shown, and writes
    // what 'export --slice' writes.
    FileMenuFixture f(tesseract);
    QDialog *dialog = f.openDialog("mnuFileExport", "frmExportScene");
    QVERIFY(dialog);
    // -1 is findText's answer for no entry: without a section there is no STL on offer.
    QCOMPARE(dialog->findChild<QComboBox *>("cboFormat")->findText("STL", Qt::MatchStartsWith), -1);
    dialog->reject();
    // The old dialog has to be gone before the next is opened, or the lookup by name could find
    // the wrong one.
    QTRY_VERIFY(!f.window->findChild<QDialog *>("frmExportScene"));

    find<QAction>(f, "mnuViewCrossSection")->trigger();
    auto *window = f.window->findChild<frmCrossSection *>("frmCrossSection");
    click(window->findChild<QCheckBox *>("chkSection"));
    type(window->findChild<QLineEdit *>("txtDepth"), "0.5");
    dialog = f.openDialog("mnuFileExport", "frmExportScene");
    QVERIFY(dialog);
    const QString path = QString::fromStdString(fixtures.path("cube.stl"));
    FileMenuFixture::typeInto(dialog, "txtPath", path);
    // The typed ending ".stl" has chosen the format; nothing here touches the combo box.
    QVERIFY(dialog->findChild<QComboBox *>("cboFormat")->currentText().startsWith("STL"));
    FileMenuFixture::click(dialog, "cmdOK");
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    const CliResult reference = RunCli({"export", QString::fromStdString(tesseract), "--format", "stl", "--slice", "W=0.5"});
    QCOMPARE(reference.exitCode, 0);
    const QByteArray written = FileBytes(path);
    // Drops the first line, where the solid's name may differ between window and command line. All
    // bytes from the first newline on must agree.
    const auto body = [](const QByteArray &stl) { return stl.mid(stl.indexOf('\n')); };
    QVERIFY(written.startsWith("solid Exported from "));
    QCOMPARE(body(written), body(reference.out));
    // Two triangles to a square make 12. "endfacet" is counted because "facet" occurs in the
    // opening and the closing line of each triangle.
    QCOMPARE(int(written.count("endfacet")), 12);  // the cube's six squares
}

QTEST_MAIN(tst_CrossSectionWindow)
#include "tst_cross_section_window.moc"
