// The Camera, Translation and Render panels driven as a user would: text
// typed or pasted into the boxes, bars moved, check boxes clicked.

#include "ui/main/CursorFile.h"
#include "ui/main/DisplaySurface.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/main/StartupSequence.h"
#include "render/RasterCanvas.h"
#include "render/Renderer.h"
#include "tests/support/FifoUnblocker.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quadralis;

namespace {

// Object names by which the tests find each text box in the window. emptyTextChangesNothing makes
// one data row from each entry, so a name added here is a new case and must match a real box.
const QString kAllBoxes[] = {"txtFOV", "txtZoom(0)", "txtZoom(1)", "txtTrans(0)",
                             "txtTrans(1)", "txtTrans(2)", "txtTrans(3)"};

// Replaces the whole text in one edit, as Ctrl+A then Ctrl+V does.
void paste(QLineEdit *box, const QString &text)
{
    // The box sees the final text alone, not its prefixes. That matters for text such as "-3":
    // typed key by key it would pass through "-", which is refused with a message.
    QGuiApplication::clipboard()->setText(text);
    // Selecting everything first makes the paste a replacement. It also lets empty clipboard text
    // clear the box, since the selection is removed even when nothing is put in its place.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Empties the box, then types the text one key at a time.
void type(QLineEdit *box, const QString &text)
{
    // The box passes through the empty text and every prefix, and its handler sees each one. Text
    // typed this way must therefore have acceptable prefixes if the test expects no messages:
    // "45.6" goes through "4", "45" and "45.".
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

void click(QCheckBox *box)
{
    // Aims near the left end, where the indicator is. The middle of a wide check box can lie to
    // the right of its label, where a click does not toggle it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

double radians(double degrees)
{
    // Results are compared with == against the stored field of view, so both the digits of the
    // constant and the grouping count. Multiplying by pi first and dividing by 180 afterwards
    // could round to a different last bit.
    return degrees * (3.14159265358979 / 180);
}

struct ViewValues {
    double fov, zoomZ, zoomW;
    Vector4 translation;
    // Compares every member exactly, with no tolerance, so even a last-bit change to a stored
    // value counts as a change.
    bool operator==(const ViewValues &) const = default;
};

// Copies the values out, so a result taken before an edit stays as it was while gv moves on.
ViewValues viewValues(const GlobalVariables &gv)
{
    return {gv.FieldOfView, gv.ZoomZ, gv.ZoomW, gv.Translation};
}

}  // namespace

// Each test builds its own Started window, so no view state passes from one to the next; the
// clipboard and the working directory belong to the whole process and do. Qt Test runs a slot
// ending in _data first, then calls its partner once per row. The tests act through the widgets
// and then check the stored values, the controls, the frame count and the messages together, so
// that a side effect in any of them shows.
class tst_ViewPanel : public QObject {
    Q_OBJECT
private slots:
    void emptyTextChangesNothing_data();
    void emptyTextChangesNothing();
    void invalidText_data();
    void invalidText();
    void fieldOfViewText_data();
    void fieldOfViewText();
    void fieldOfViewBar();
    void zoomAndTranslationStoredAsTyped_data();
    void zoomAndTranslationStoredAsTyped();
    void renderBars_data();
    void renderBars();
    void stereoAndColorWExcludeEachOther();
    void unusableCursorFiles_data();
    void unusableCursorFiles();
    void barsReachedByTab();
    void viewIsWhatThePanelsShow();

private:
    // A window started on the hypercube, shown, with its first frame drawn.
    struct Started : MainWindowFixture {
        explicit Started(const std::string &scene)
        {
            // Startup may draw frames of its own, so tests take frames() after this constructor
            // and compare differences, not absolute counts.
            RunStartup(*window, gv, {scene}, "/nowhere");
            window->show();
        }
        DisplaySurface *surface(int i) const { return find<DisplaySurface>(QString("picDisp(%1)").arg(i)); }
        // Lit pixels of the surface that got the last frame.
        int litPixels() const
        {
            const QImage &image = surface(gv.BufferSelect ? 1 : 0)->canvas().image();
            // The mask below drops the alpha byte: opaque black, 0xFF000000, becomes 0 and is not
            // counted, while any non-zero red, green or blue makes a pixel lit.
            int lit = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    lit += (image.pixel(x, y) & 0xFFFFFF) != 0;
            return lit;
        }
    };
    std::string hypercube() const
    {
        // The tests need QUADRALIS_SOURCE_DIR in their environment. Without it the path would
        // begin at /data.
        return (qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/hypercube.4d").toStdString();
    }
    QString dataDir() const { return qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data"; }
};

void tst_ViewPanel::emptyTextChangesNothing_data()
{
    QTest::addColumn<QString>("box");
    for (const QString &name : kAllBoxes)
        QTest::newRow(qPrintable(name)) << name;
}

void tst_ViewPanel::emptyTextChangesNothing()
{
    QFETCH(QString, box);
    Started f(hypercube());
    const ViewValues before = viewValues(f.gv);
    const long long frames = f.frames();
    // Clearing a box is a normal step on the way to a new value, and type() passes through it each
    // time. A message or a stored value here would disturb every typed entry.
    paste(f.find<QLineEdit>(box), "");
    QCOMPARE(f.find<QLineEdit>(box)->text(), QString());
    QVERIFY(viewValues(f.gv) == before);
    QCOMPARE(f.frames(), frames);
    QVERIFY(f.messages.isEmpty());
}

void tst_ViewPanel::invalidText_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("framesAfter");  // the zoom box's "5" draws one

    QTest::newRow("fov minus") << "txtFOV" << "-" << "invalid" << "-" << 0;
    // A fraction that rounds to 0 is refused, whereas a plain "0" is accepted and raised to 1, as
    // fieldOfViewText checks.
    QTest::newRow("fov 0.3 rounds to 0") << "txtFOV" << "0.3" << "invalid" << "0.3" << 0;
    QTest::newRow("fov letters") << "txtFOV" << "abc" << "invalid" << "abc" << 0;
    // A refused zoom entry puts "5" back in the box. That is itself a text change, so it is stored
    // and draws one frame, while the other boxes keep the refused text and draw none.
    QTest::newRow("zoom Z minus") << "txtZoom(0)" << "-" << "invalid value: -" << "5" << 1;
    // The decimal sign is a point, so "2,5" is refused as a whole and not read as 2 or 2.5.
    QTest::newRow("zoom W comma") << "txtZoom(1)" << "2,5" << "invalid value: 2,5" << "5" << 1;
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(QString("translation %1 minus").arg(i)))
            << QString("txtTrans(%1)").arg(i) << "-" << "invalid value: -" << "-" << 0;
    QTest::newRow("translation X exponent alone") << "txtTrans(0)" << "1e" << "invalid value: 1e" << "1e" << 0;
}

void tst_ViewPanel::invalidText()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, textAfter);
    QFETCH(int, framesAfter);

    Started f(hypercube());
    // A press on the display holds a drag, which a refused zoom entry ends.
    DisplaySurface *surface = f.window->display(f.gv.DrawBuffer);
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(10, 10));
    // Confirms that the drag began. Otherwise the check after the paste would pass for the zoom
    // boxes even if the press had done nothing.
    QVERIFY(f.window->dragHeld());
    const ViewValues before = viewValues(f.gv);
    const int fovBar = f.find<QScrollBar>("hscFOV")->value();
    const long long frames = f.frames();

    paste(f.find<QLineEdit>(box), typed);

    // Exactly one message is expected, so the "5" written back to a zoom box must not raise a
    // second.
    QCOMPARE(f.messages, QStringList{message});
    QCOMPARE(f.find<QLineEdit>(box)->text(), textAfter);
    QVERIFY(viewValues(f.gv) == before);  // a zoom box's "5" stores 5, as before
    QCOMPARE(f.find<QScrollBar>("hscFOV")->value(), fovBar);
    QCOMPARE(f.frames() - frames, framesAfter);
    QCOMPARE(f.window->dragHeld(), !box.startsWith("txtZoom"));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(10, 10));
}

void tst_ViewPanel::fieldOfViewText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keyByKey");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("bar");
    QTest::addColumn<double>("degrees");

    // This row and the other short ones are pasted because typing would alter them midway. After
    // the "0" of "0.6" the box would already read "1", and the remaining keys would be added to
    // that.
    QTest::newRow("0 becomes 1") << "0" << false << "1" << 1 << 1.0;
    QTest::newRow("-3 becomes 1") << "-3" << false << "1" << 1 << 1.0;
    QTest::newRow("250 becomes 180") << "250" << false << "180" << 180 << 180.0;
    QTest::newRow("180 kept") << "180" << false << "180" << 180 << 180.0;
    QTest::newRow("0.6 rounds to 1") << "0.6" << false << "1" << 1 << 1.0;
    // At "45" the bar stands at 45. The last key gives 45.6, which rounds to 46, so the bar moves
    // and its whole number replaces the text and the stored angle.
    QTest::newRow("typed 45.6 becomes 46") << "45.6" << true << "46" << 46 << 46.0;
    // 45.3 rounds to 45, where the bar already stands. The bar does not move, nothing rewrites the
    // box, and the fraction is kept in the stored angle.
    QTest::newRow("typed 45.3 stays") << "45.3" << true << "45.3" << 45 << 45.3;
    QTest::newRow("blanks and exponent") << " 6e1 " << false << "60" << 60 << 60.0;
    QTest::newRow("typed 1.4 with the bar at 1 stays") << "1.4" << true << "1.4" << 1 << 1.4;
}

void tst_ViewPanel::fieldOfViewText()
{
    QFETCH(QString, text);
    QFETCH(bool, keyByKey);
    QFETCH(QString, shown);
    QFETCH(int, bar);
    QFETCH(double, degrees);

    Started f(hypercube());
    QLineEdit *box = f.find<QLineEdit>("txtFOV");
    if (keyByKey)
        type(box, text);
    else
        paste(box, text);

    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('|')));
    QCOMPARE(box->text(), shown);
    QCOMPARE(f.find<QScrollBar>("hscFOV")->value(), bar);
    // On failure the value is printed with 17 significant digits, enough to tell any two doubles
    // apart.
    QVERIFY2(f.gv.FieldOfView == radians(degrees), qPrintable(QString::number(f.gv.FieldOfView, 'g', 17)));
}

void tst_ViewPanel::fieldOfViewBar()
{
    Started f(hypercube());
    QScrollBar *bar = f.find<QScrollBar>("hscFOV");
    QLineEdit *box = f.find<QLineEdit>("txtFOV");
    // A deep copy, so later drawing on the canvas cannot change the picture kept for comparison.
    const QImage at90 = f.surface(f.gv.BufferSelect ? 1 : 0)->canvas().image().copy();
    const long long frames = f.frames();

    // While the thumb is dragged nothing follows it.
    bar->setSliderDown(true);
    bar->setSliderPosition(30);
    QCOMPARE(box->text(), QString("90"));
    QCOMPARE(f.frames(), frames);

    // Releasing the slider makes the bar's value catch up with its position, 30, and that value
    // change is what updates the box and the view.
    bar->setSliderDown(false);  // the end of the drag
    QCOMPARE(box->text(), QString("30"));
    QVERIFY(f.gv.FieldOfView == radians(30));
    QCOMPARE(f.frames(), frames + 1);  // the text box's frame, not a second one
    QVERIFY(f.surface(f.gv.BufferSelect ? 1 : 0)->canvas().image() != at90);

    // A key on the bar moves it by one degree.
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(box->text(), QString("31"));
    QVERIFY(f.gv.FieldOfView == radians(31));

    // After the bar wrote the text, typing moves the bar again.
    type(box, "100");
    QCOMPARE(bar->value(), 100);
    QVERIFY(f.gv.FieldOfView == radians(100));
    QVERIFY(f.messages.isEmpty());
}

void tst_ViewPanel::zoomAndTranslationStoredAsTyped_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    // Zero, negative and huge values are stored unclamped, unlike the field of view, which is held
    // to 1 to 180.
    QTest::newRow("zoom Z 0") << "txtZoom(0)" << "0" << 0.0;
    QTest::newRow("zoom Z negative") << "txtZoom(0)" << "-2.5" << -2.5;
    QTest::newRow("zoom W 0") << "txtZoom(1)" << "0" << 0.0;
    QTest::newRow("zoom W huge") << "txtZoom(1)" << "1e300" << 1e300;
    QTest::newRow("X") << "txtTrans(0)" << "0.75" << 0.75;
    QTest::newRow("Y") << "txtTrans(1)" << "-1" << -1.0;
    QTest::newRow("Z") << "txtTrans(2)" << "+3" << 3.0;
    QTest::newRow("W") << "txtTrans(3)" << ".5" << 0.5;
}

void tst_ViewPanel::zoomAndTranslationStoredAsTyped()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(double, value);

    Started f(hypercube());
    const long long frames = f.frames();
    paste(f.find<QLineEdit>(box), text);

    const double stored[] = {f.gv.ZoomZ, f.gv.ZoomW, f.gv.Translation.X, f.gv.Translation.Y,
                             f.gv.Translation.Z, f.gv.Translation.W};
    // Finds the edited box's place in stored from the digit in its name. "txtZoom(1)" has it at
    // position 8 and gives 1; "txtTrans(2)" has it at position 9 and gives 2 + 2 = 4,
    // Translation.Z.
    const int index = box.startsWith("txtZoom") ? box.mid(8, 1).toInt() : 2 + box.mid(9, 1).toInt();
    for (int i = 0; i < 6; ++i) {
        // The five other values must keep their starting state, 5 for the zooms and 0 for the
        // translation, so a box wired to the wrong field fails here.
        const double expected = i == index ? value : (i < 2 ? 5.0 : 0.0);
        QCOMPARE(stored[i], expected);
    }
    QCOMPARE(f.frames(), frames + 1);
    QVERIFY(f.messages.isEmpty());
}

void tst_ViewPanel::renderBars_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("frames");

    QTest::newRow("speed draws nothing") << "hscSpeed" << 0;
    QTest::newRow("width") << "hscLineWidth" << 1;
    QTest::newRow("depth") << "hscStereo" << 1;
}

void tst_ViewPanel::renderBars()
{
    QFETCH(QString, bar);
    QFETCH(int, frames);

    Started f(hypercube());
    const int lit = f.litPixels();
    const long long before = f.frames();
    // One step to the right raises the bar by one: speed from 2 to 3, line width from 1 to 2,
    // depth from 10 to 11.
    QTest::keyClick(f.find<QScrollBar>(bar), Qt::Key_Right);
    QCOMPARE(f.frames() - before, frames);

    if (bar == "hscSpeed") {
        QCOMPARE(f.gv.MotionSpeed, 3.0);
    } else if (bar == "hscLineWidth") {
        // Both surfaces must have the new width, since either can receive a frame.
        QCOMPARE(f.surface(0)->canvas().PenWidth(), 2);
        QCOMPARE(f.surface(1)->canvas().PenWidth(), 2);
        QVERIFY(f.litPixels() > lit);
    } else {
        QCOMPARE(f.gv.StereoDepth, 11.0);
    }
}

void tst_ViewPanel::stereoAndColorWExcludeEachOther()
{
    const QString previous = QDir::currentPath();
    // The check box handlers look for the cursor files in the working directory, so it must be set
    // before the first click.
    QVERIFY(QDir::setCurrent(dataDir()));
    Started f(hypercube());
    auto *stereo = f.find<QCheckBox>("chkStereo");
    auto *colorW = f.find<QCheckBox>("chkColorW");
    const std::optional<QCursor> blue = LoadCursorFile(dataDir() + "/blue.ico");
    const std::optional<QCursor> cross = LoadCursorFile(dataDir() + "/Cross.cur");
    // An unusable file leaves the cursor alone without a message, so the test first makes sure
    // that both files load.
    QVERIFY(blue && cross);
    auto showsCursor = [&](const QCursor &expected) {
        for (int i = 0; i < 2; ++i) {
            const QCursor shown = f.surface(i)->cursor();
            // The pixmaps are compared as images because QPixmap has no equality operator.
            if (shown.shape() != Qt::BitmapCursor || shown.hotSpot() != expected.hotSpot()
                || shown.pixmap().toImage() != expected.pixmap().toImage())
                return false;
        }
        return true;
    };

    QCOMPARE(f.surface(0)->cursor().shape(), Qt::ArrowCursor);  // until Stereo is first checked
    const int plain = f.litPixels();

    click(stereo);
    QVERIFY(stereo->isChecked());
    QVERIFY(showsCursor(*blue));
    QVERIFY(f.litPixels() > plain);  // the second eye's picture

    click(colorW);
    QVERIFY(colorW->isChecked());
    QVERIFY(!stereo->isChecked());
    QVERIFY(showsCursor(*cross));

    click(stereo);
    QVERIFY(stereo->isChecked());
    QVERIFY(!colorW->isChecked());
    QVERIFY(showsCursor(*blue));

    // Unchecking Stereo brings the cross even with ColorW unchecked, so the cursor follows Stereo
    // alone.
    click(stereo);
    QVERIFY(!stereo->isChecked());
    QVERIFY(showsCursor(*cross));
    QCOMPARE(f.litPixels(), plain);
    QVERIFY(f.messages.isEmpty());
    QDir::setCurrent(previous);
}

// Cursor files that cannot serve: the cursor stays as it is and the rest of
// each handler runs. A FIFO is never opened, so clicking never freezes.
void tst_ViewPanel::unusableCursorFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("FIFO") << "FIFO";
    QTest::newRow("symbolic link to a FIFO") << "link to FIFO";
    QTest::newRow("folder") << "folder";
    QTest::newRow("not an image") << "text";
}

void tst_ViewPanel::unusableCursorFiles()
{
    QFETCH(QString, kind);
    FixtureDir folder;
    std::vector<std::string> fifos;
    // The "missing" kind matches no branch below, which leaves the folder empty.
    for (const QString name : {"blue.ico", "Cross.cur"}) {
        const std::string path = folder.path(name);
        if (kind == "FIFO" || kind == "link to FIFO") {
            // For the link kind the FIFO is blue.ico.fifo and blue.ico is a symbolic link to it.
            // The list receives the FIFO's own path in both cases.
            const std::string fifo = kind == "FIFO" ? path : folder.path(name + ".fifo");
            QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
            if (fifo != path)
                QCOMPARE(::symlink(fifo.c_str(), path.c_str()), 0);
            fifos.push_back(fifo);
        } else if (kind == "folder") {
            QVERIFY(QDir(folder.dir.path()).mkdir(name));
        } else if (kind == "text") {
            folder.write(name, "[1,2,3,4]\r\n");
        }
    }
    // Built once every FIFO exists and before the first click, so that it covers all the clicks
    // below.
    const FifoUnblocker unblocker(fifos);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.dir.path()));
    Started f(hypercube());
    auto *stereo = f.find<QCheckBox>("chkStereo");
    auto *colorW = f.find<QCheckBox>("chkColorW");

    // ColorW starts checked so that the Stereo click has something to uncheck, which shows that
    // its handler went on past the failed cursor.
    click(colorW);
    const long long frames = f.frames();
    click(stereo);  // no usable blue.ico here: the rest of the handler still runs
    QVERIFY(stereo->isChecked());
    QVERIFY(!colorW->isChecked());
    QVERIFY(f.frames() > frames);
    QCOMPARE(f.surface(0)->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(f.surface(1)->cursor().shape(), Qt::ArrowCursor);
    click(stereo);  // nor Cross.cur
    QVERIFY(!stereo->isChecked());
    QCOMPARE(f.surface(0)->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(f.messages.isEmpty());
    QVERIFY2(!unblocker.foundBlocked(), "a click waited on a FIFO");
    QDir::setCurrent(previous);
}

// Tab reaches every bar of the panels, and the arrow keys then move it as the
// bar's own arrows do.
void tst_ViewPanel::barsReachedByTab()
{
    Started f(hypercube());
    // Without an active window no widget has the focus, and focusWidget() would return null to the
    // key clicks below.
    QApplication::setActiveWindow(f.window.get());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.find<QLineEdit>("txtTrans(0)")->setFocus();
    QSet<QString> reached;
    // Sixty presses are a bound meant to go round the whole tab chain. Passing a bar twice does no
    // harm, as the names go into a set.
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (auto *bar = qobject_cast<QScrollBar *>(QApplication::focusWidget()))
            reached << bar->objectName();
    }
    // Comparing whole sets also fails if Tab reaches a bar that is not listed.
    QCOMPARE(reached, (QSet<QString>{"hscFOV", "hscLineWidth", "hscSpeed", "hscStereo"}));

    auto *speed = f.find<QScrollBar>("hscSpeed");
    speed->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(f.gv.MotionSpeed, 3.0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(f.gv.MotionSpeed, 1.0);
}

// The window's view holds what its boxes, bars and check boxes show, and that
// view drawn afresh on surfaces of the display's size is the window's picture.
void tst_ViewPanel::viewIsWhatThePanelsShow()
{
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dataDir()));  // the stereo cursors
    Started f(hypercube());
    type(f.find<QLineEdit>("txtFOV"), "60");
    type(f.find<QLineEdit>("txtZoom(0)"), "4");
    type(f.find<QLineEdit>("txtZoom(1)"), "6");
    type(f.find<QLineEdit>("txtTrans(1)"), "0.5");
    click(f.find<QCheckBox>("chkGradient"));
    click(f.find<QCheckBox>("chkStereo"));
    QTest::keyClick(f.find<QScrollBar>("hscLineWidth"), Qt::Key_Right);
    QTest::keyClick(f.find<QScrollBar>("hscLineWidth"), Qt::Key_Right);
    QTest::keyClick(f.find<QScrollBar>("hscStereo"), Qt::Key_Left);
    // The cursors were needed only for the Stereo click. Restoring here comes before the checks,
    // because a failed check leaves the test at once.
    QDir::setCurrent(previous);

    const ViewState view = f.window->viewState();
    QCOMPARE(view.FieldOfView, radians(60));
    QCOMPARE(view.ZoomZ, 4.0);
    QCOMPARE(view.ZoomW, 6.0);
    QVERIFY(view.Translation == (Vector4{0, 0.5, 0, 0}));
    QCOMPARE(view.StereoDepth, 9.0);
    QVERIFY(view.Stereo && view.Gradient && !view.ColorW);
    QCOMPARE(view.PenWidth, 3);
    QVERIFY(view.Orientation == IdentityMatrix());
    QVERIFY(view.ProjectionKind == ProjectionMode::Perspective && view.StereoKind == StereoMode::RedBlue);

    // Unchecking a box changes the view at once: nothing is kept beside the control.
    click(f.find<QCheckBox>("chkGradient"));
    QVERIFY(!f.window->viewState().Gradient);
    click(f.find<QCheckBox>("chkGradient"));
    // Two clicks must give back an equal view. They also bring the gradient back into the window's
    // picture, which is compared below.
    QVERIFY(f.window->viewState() == view);

    const QImage shown = f.surface(f.gv.DrawBuffer)->canvas().image();
    // Rendering works on a copy, so the window's own globals, including its buffer choice, stay
    // untouched.
    GlobalVariables scene = f.gv;
    RasterCanvas s0(shown.width(), shown.height()), s1(shown.width(), shown.height());
    // Pen width is set on the canvas itself, and on both, since the frame may land on either.
    s0.SetPenWidth(view.PenWidth);
    s1.SetPenWidth(view.PenWidth);
    FrameRenderer(s0, s1).RenderScene(scene, view);
    // The copy's DrawBuffer is read after rendering to pick the canvas that holds the frame. Image
    // equality covers size as well as pixels, hence canvases of the shown picture's size.
    QCOMPARE((scene.DrawBuffer == 0 ? s0 : s1).image(), shown);
}

// Supplies a main that creates the application object the widgets need and then runs the test
// slots in the order declared.
QTEST_MAIN(tst_ViewPanel)
#include "tst_view_panel.moc"
