// The wheel and the keys on the display, driven on the real window: a notch
// of the wheel steps a camera distance or the field of view, and a key held
// on the display steps once a tick as a held button does.

#include "core/NumberText.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/RunEventLoop.h"
#include "tests/ui/TurnChecks.h"
#include "tests/support/TempDir.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/StartupSequence.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using namespace quadralis;

namespace {

// One point on each of the four axes, so a turn in any of the six planes moves two of them; that
// is what lets a comparison of RotatedPoints with Points notice any turn at all.
const QByteArray kAxesScene = "[1,0,0,0]\r\n[0,1,0,0]\r\n[0,0,1,0]\r\n[0,0,0,1]\r\n(1-2)\r\n(3-4)\r\n";

// A fresh window for each test, taken through the real startup with the scene's path, so every
// test begins from the start values: both distances 5, field of view 90.
struct Started : MainWindowFixture {
    explicit Started(const std::string &scene)
    {
        RunStartup(*window, gv, {scene}, "/nowhere");
        window->show();
        window->activateWindow();
    }
    // Looked up on every call and not stored, because DrawBuffer decides which of the two displays
    // is meant.
    DisplaySurface *front() const { return window->display(gv.DrawBuffer); }
    QLineEdit *box(const QString &name) const { return find<QLineEdit>(name); }
    // The wheel turned over the display's centre by `eighths` (120 a notch).
    void wheel(int eighths, Qt::KeyboardModifiers keys, bool across = false) const
    {
        // Held in one variable for the whole event, so that the position is worked out on the same
        // display that receives it, whatever the handler draws.
        DisplaySurface *surface = front();
        const QPointF at = surface->rect().center();
        // The amount goes on one axis and the other stays 0, so the rows with `across` set reach
        // the handler with no vertical part.
        const QPoint delta = across ? QPoint(eighths, 0) : QPoint(0, eighths);
        QWheelEvent event(at, surface->mapToGlobal(at), QPoint(), delta, Qt::NoButton, keys, Qt::NoScrollPhase,
                          false);
        // sendEvent runs the handler before it returns, which is why the tests can compare text
        // and frames straight after a turn of the wheel.
        QApplication::sendEvent(surface, &event);
    }
    // Gives the display the keyboard as a user does, with a click on it.
    QWidget *clickDisplay() const
    {
        // The widget returned is the one that really got the keyboard, not the one clicked, and
        // the key tests send their keys to it. It is null while no window of the application is
        // active, so callers wait for activation first.
        QTest::mouseClick(front(), Qt::LeftButton, {}, front()->rect().center());
        return QApplication::focusWidget();
    }
};

double valueOf(const QLineEdit *box)
{
    // Text that does not convert becomes a number no camera distance here comes near, so the
    // comparison fails instead of passing by chance.
    return ConvertDecimal(box->text().toStdString()).value_or(-1e9);
}

}  // namespace

class tst_WheelKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wheel_data();
    void wheel();
    void wheelNotchAsThirtyPixelCtrlDrag();
    void clickGivesDisplayTheKeyboard();
    void arrowKeysTurn_data();
    void arrowKeysTurn();
    void zoomKeys_data();
    void zoomKeys();
    void keyRepeatKeepsHold();
    void holdEndsWhenKeyboardLeaves();

private:
    // Writes the scene file again at each call and hands back what Started passes to the startup
    // as the scene.
    std::string axes() { return fixtures.write("axes.4d", kAxesScene); }
    FixtureDir fixtures;
};

void tst_WheelKeys::initTestCase()
{
    // A failure here stops the whole run, since Qt Test skips the other tests when initTestCase
    // fails; without an active window the keyboard tests could tell nothing.
    Started f(axes());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
}

void tst_WheelKeys::wheel_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<QList<int>>("eighths");
    QTest::addColumn<bool>("across");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    // The number of redraws expected, which tells one step of three units from three steps of one.
    QTest::addColumn<int>("frames");
    const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier), alt(Qt::AltModifier);
    using E = QList<int>;
    QTest::newRow("a notch away: Z closer") << none << E{120} << false << "txtZoom(0)" << "4" << 1;
    QTest::newRow("a notch towards: Z farther") << none << E{-120} << false << "txtZoom(0)" << "6" << 1;
    // 360 / 120 is three notches, taken as a single step of 3: 5 becomes 2 with one redraw.
    QTest::newRow("three notches in one event") << none << E{360} << false << "txtZoom(0)" << "2" << 1;
    // The rest is carried from event to event: 40 and 80 do nothing, 120 makes the notch.
    QTest::newRow("a fine wheel's parts add up") << none << E{40, 40, 40} << false << "txtZoom(0)" << "4" << 1;
    QTest::newRow("two thirds of a notch: nothing") << none << E{40, 40} << false << "txtZoom(0)" << "5" << 0;
    // The parts add up with their signs, 100, 0, 100, and so stay below 120; a sum of sizes alone
    // would reach 300 and step.
    QTest::newRow("parts both ways cancel") << none << E{100, -100, 100} << false << "txtZoom(0)" << "5" << 0;
    QTest::newRow("shift: W closer") << shift << E{120} << false << "txtZoom(1)" << "4" << 1;
    QTest::newRow("shift: W farther") << shift << E{-240} << false << "txtZoom(1)" << "7" << 1;
    QTest::newRow("ctrl: field of view narrower") << ctrl << E{120} << false << "txtFOV" << "85" << 1;
    // Two events of a full notch each step on their own, 90 to 95 to 100, hence two redraws.
    QTest::newRow("ctrl: field of view wider") << ctrl << E{-120, -120} << false << "txtFOV" << "100" << 2;
    QTest::newRow("ctrl, reported across") << ctrl << E{120} << true << "txtFOV" << "85" << 1;
    // 20 notches of 5 degrees ask for 190. The panel's handler replaces that by 180 and leaves
    // before drawing, so only the nested change draws.
    QTest::newRow("ctrl: clamped at 180") << ctrl << E{-120 * 20} << false << "txtFOV" << "180" << 1;
    QTest::newRow("alt: nothing") << alt << E{120} << true << "txtZoom(0)" << "5" << 0;
    QTest::newRow("shift ctrl: nothing") << (shift | ctrl) << E{120} << false << "txtZoom(1)" << "5" << 0;
}

void tst_WheelKeys::wheel()
{
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(QList<int>, eighths);
    QFETCH(bool, across);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, frames);
    Started f(axes());
    const long long before = f.frames();
    // All parts go to one window in order, as the carried rest lives between the events.
    for (int e : eighths)
        f.wheel(e, keys, across);
    QCOMPARE(f.box(box)->text(), text);
    QCOMPARE(f.frames(), before + frames);
    if (box == "txtFOV") {
        QCOMPARE(f.gv.FieldOfView, text.toDouble() * (kPi / 180));
        QCOMPARE(f.find<QScrollBar>("hscFOV")->value(), text.toInt());
    } else {
        QCOMPARE(box == "txtZoom(0)" ? f.gv.ZoomZ : f.gv.ZoomW, text.toDouble());
    }
    // Nothing else moved.
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);
    for (const char *other : {"txtZoom(0)", "txtZoom(1)", "txtFOV"})
        if (box != other)
            QCOMPARE(f.box(other)->text(), QString(other == QString("txtFOV") ? "90" : "5"));
    // Clamping is silent too: the row that ends at 180 must raise no message.
    QVERIFY(f.messages.isEmpty());
}

void tst_WheelKeys::wheelNotchAsThirtyPixelCtrlDrag()
{
    // The wheel is measured against a real drag and not against a fixed text, so the two gestures
    // cannot drift apart unnoticed.
    Started dragged(axes());
    DisplaySurface *surface = dragged.front();
    const QPoint from = surface->rect().center();
    QTest::mousePress(surface, Qt::RightButton, Qt::ControlModifier, from);
    // Widget coordinates grow downwards, so -30 is a drag up, the way that brings the camera
    // closer.
    QTest::mouseEvent(QTest::MouseMove, surface, Qt::NoButton, Qt::ControlModifier, from + QPoint(0, -30));
    QVERIFY(runUntil([&] { return !dragged.gv.Rotating; }));
    QTest::mouseRelease(surface, Qt::RightButton, Qt::ControlModifier, from + QPoint(0, -30));
    Started wheeled(axes());
    wheeled.wheel(120, Qt::ShiftModifier);
    QCOMPARE(wheeled.box("txtZoom(1)")->text(), dragged.box("txtZoom(1)")->text());
    QCOMPARE(wheeled.gv.ZoomW, dragged.gv.ZoomW);
}

void tst_WheelKeys::clickGivesDisplayTheKeyboard()
{
    Started f(axes());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    // The keyboard is first put elsewhere; otherwise a display that already had it would pass
    // without the click doing anything.
    f.box("txtFOV")->setFocus();
    QWidget *focus = f.clickDisplay();
    QVERIFY(focus == f.window->display(0) || focus == f.window->display(1));
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);  // a click without a move turns nothing
    // Tab from the last control comes round to the display.
    f.box("txtFOV")->setFocus();
    bool reached = false;
    // The limit ends the walk when Tab never reaches the display. Each Tab goes to whichever
    // widget holds the keyboard at that moment.
    for (int i = 0; i < 40 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget() == f.window->display(1);
    }
    QVERIFY(reached);
}

void tst_WheelKeys::arrowKeysTurn_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<Turn>("step");
    // A Turn here is two axes by index (0 X, 1 Y, 2 Z, 3 W) and a signed angle: {0, 2, 2} is XZ by
    // +2, the starting Speed. Shift changes the second axis from 2 to 3.
    const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier);
    // As a drag that way: left turns XZ by +, down YZ by -; Shift the W planes.
    QTest::newRow("left") << int(Qt::Key_Left) << none << Turn{0, 2, 2};
    QTest::newRow("right") << int(Qt::Key_Right) << none << Turn{0, 2, -2};
    QTest::newRow("up") << int(Qt::Key_Up) << none << Turn{1, 2, 2};
    QTest::newRow("down") << int(Qt::Key_Down) << none << Turn{1, 2, -2};
    QTest::newRow("shift left") << int(Qt::Key_Left) << shift << Turn{0, 3, 2};
    QTest::newRow("shift right") << int(Qt::Key_Right) << shift << Turn{0, 3, -2};
    QTest::newRow("shift up") << int(Qt::Key_Up) << shift << Turn{1, 3, 2};
    QTest::newRow("shift down") << int(Qt::Key_Down) << shift << Turn{1, 3, -2};
}

void tst_WheelKeys::arrowKeysTurn()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(Turn, step);
    Started f(axes());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QWidget *display = f.clickDisplay();
    QVERIFY(display);
    // Read after the click, so that frames drawn while the window came up are not counted as
    // steps.
    const long long before = f.frames();
    QTest::keyPress(display, Qt::Key(key), keys);
    QVERIFY(f.gv.Rotating);  // the first step waits for the tick, as a held button's
    QVERIFY(runUntil([&] { return f.frames() >= before + 3; }));
    QTest::keyRelease(display, Qt::Key(key), keys);
    // The loop above may overshoot three frames, so the real number is taken once the key is up.
    const long long ticks = f.frames() - before;
    runFor(40);
    QCOMPARE(f.frames(), before + ticks);  // the release stopped it
    QVERIFY(!f.gv.Rotating);
    // One turn per frame is expected: three frames of Left are three turns of 2, 6 degrees in XZ.
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, Turns(static_cast<size_t>(ticks), step)));

    // With Ctrl the arrows are not the display's.
    QTest::keyPress(display, Qt::Key(key), keys | Qt::ControlModifier);
    runFor(40);
    QTest::keyRelease(display, Qt::Key(key), keys | Qt::ControlModifier);
    QCOMPARE(f.frames(), before + ticks);
}

void tst_WheelKeys::zoomKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    // Added to the Z distance at each tick, so a negative step brings the camera closer.
    QTest::addColumn<double>("step");
    // As the left and right buttons held on the Z "Zuem": 0.1 x Speed (2) a tick.
    QTest::newRow("+") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::ShiftModifier) << -0.2;
    QTest::newRow("= (+ without Shift)") << int(Qt::Key_Equal) << Qt::KeyboardModifiers() << -0.2;
    // The keypad sends the same key code with another modifier, and must not be refused for
    // lacking Shift.
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier) << -0.2;
    QTest::newRow("-") << int(Qt::Key_Minus) << Qt::KeyboardModifiers() << 0.2;
}

void tst_WheelKeys::zoomKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(double, step);
    Started f(axes());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QWidget *display = f.clickDisplay();
    const long long before = f.frames();
    QTest::keyPress(display, Qt::Key(key), keys);
    QVERIFY(runUntil([&] { return f.frames() >= before + 3; }));
    QTest::keyRelease(display, Qt::Key(key), keys);
    const long long ticks = f.frames() - before;
    runFor(40);
    QCOMPARE(f.frames(), before + ticks);
    QCOMPARE(f.gv.ZoomZ, valueOf(f.box("txtZoom(0)")));
    // Three ticks of -0.2 from 5 give 4.4. The tolerance is needed because 0.2 has no exact binary
    // form, and adding it repeatedly differs slightly from one multiplication.
    QVERIFY2(std::abs(f.gv.ZoomZ - (5 + step * double(ticks))) < 1e-9,
             qPrintable(f.box("txtZoom(0)")->text() + " after " + QString::number(ticks) + " ticks"));
    QCOMPARE(f.box("txtZoom(1)")->text(), QString("5"));
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);
}

void tst_WheelKeys::keyRepeatKeepsHold()
{
    Started f(axes());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QWidget *display = f.clickDisplay();
    const long long before = f.frames();
    QTest::keyPress(display, Qt::Key_Left);
    QVERIFY(runUntil([&] { return f.frames() >= before + 2; }));
    // The system repeats a held key as a release and a press, both marked as repeats.
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as a repeat; taken for a real release, it would end
        // the hold.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(display, &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(display, &press);
    }
    // Counted after the repeats: three more frames from here show that the hold outlived them.
    const long long during = f.frames();
    QVERIFY(runUntil([&] { return f.frames() >= during + 3; }));
    QTest::keyRelease(display, Qt::Key_Left);
    const long long ticks = f.frames() - before;
    runFor(40);
    QCOMPARE(f.frames(), before + ticks);
    // Still one step per frame, so the repeated presses added no turns of their own.
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, Turns(static_cast<size_t>(ticks), Turn{0, 2, 2})));
}

void tst_WheelKeys::holdEndsWhenKeyboardLeaves()
{
    Started f(axes());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QWidget *display = f.clickDisplay();
    const long long before = f.frames();
    QTest::keyPress(display, Qt::Key_Minus);
    QVERIFY(runUntil([&] { return f.frames() >= before + 2; }));
    // The release will go to the text box: the display's hold ends as it loses the keyboard.
    f.box("txtTrans(0)")->setFocus();
    // No key release is sent in this test, so only the loss of the keyboard can have stopped the
    // steps.
    const long long after = f.frames();
    runFor(40);
    QCOMPARE(f.frames(), after);
    QVERIFY(!f.gv.Rotating);
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source and not in a header.
QTEST_MAIN(tst_WheelKeys)
#include "tst_wheel_keys.moc"
