// Press-and-hold buttons and dragging over the display, driven with the mouse
// on the real window: what the motion timers do per tick, the two Resets, every
// row of the drag table, and what a modal message does to a running motion.

#include "geometry/Item.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/FramePacing.h"
#include "ui/main/HoldButton.h"
#include "tests/ui/MainWindowFixture.h"
#include "geometry/MathProcs.h"
#include "geometry/Orientation.h"
#include "geometry/PointTransforms.h"
#include "core/NumberText.h"
#include "tests/ui/RunEventLoop.h"
#include "tests/ui/TurnChecks.h"
#include "ui/main/StartupSequence.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <vector>

using namespace quadralis;

namespace {

// One unit point on each axis, so the turn of every plane shows on a point.
const QByteArray kAxesScene = "[1,0,0,0]\r\n[0,1,0,0]\r\n[0,0,1,0]\r\n[0,0,0,1]\r\n(1-2)\r\n(3-4)\r\n";

// Axes are numbered 0 to 3 for X, Y, Z and W, the numbering that Turn uses for its two plane axes.
// The index is not checked, so a caller must stay within 0 to 3.
double component(const Vector4 &v, int axis)
{
    const double c[4] = {v.X, v.Y, v.Z, v.W};
    return c[axis];
}

// A number of hundredths as the text boxes show it: "0.06", "-0.3", "4.8", "0".
QString hundredths(long long n)
{
    // The sign is taken before the absolute value because the whole part alone would lose it: -30
    // has whole part 0 and must still give "-0.3".
    const QString sign = n < 0 ? "-" : "";
    n = std::llabs(n);
    QString text = sign + QString::number(n / 100);
    if (n % 100 != 0) {
        // The padding to two digits keeps the place value: 6 becomes "06" and so "0.06", where an
        // unpadded 6 would read as six tenths.
        QString fraction = QString("%1").arg(n % 100, 2, 10, QChar('0'));
        // Trailing zeros go, as in the boxes: 480 leaves "80", cut to "8", which gives "4.8". The
        // loop ends because this branch runs only when the fraction is not 0, so some other digit
        // is met.
        while (fraction.endsWith('0'))
            fraction.chop(1);
        text += "." + fraction;
    }
    return text == "-0" ? "0" : text;
}

// Replaces the whole text in one edit, as Ctrl+A then Ctrl+V does.
void paste(QLineEdit *box, const QString &text)
{
    // This goes through the system clipboard and overwrites what was there. Selecting everything
    // first also makes an empty text work: the paste then replaces the selection with nothing,
    // which the rows with empty boxes depend on.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

void moveWith(QWidget *surface, Qt::KeyboardModifiers keys, QPoint to)
{
    // QTest::mouseMove takes no modifier keys, so the general mouseEvent is called to have Shift,
    // Ctrl or Alt reach the surface with the move.
    QTest::mouseEvent(QTest::MouseMove, surface, Qt::NoButton, keys, to);
}

// A mouse event at a position in fractions of a pixel, as a fine pointer reports it.
void sendMouse(QWidget *surface, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The event names both the button that changed and the buttons held after it: a press has the
    // same button in both, a move has none in the first, and a release has none in the second.
    // sendEvent delivers it before returning.
    QMouseEvent event(type, at, surface->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(surface, &event);
}

// A window started on a scene and shown, with its first frame drawn.
struct Started : MainWindowFixture {
    // Takes the path of a scene file and hands it to the startup sequence as the only argument.
    // The window and its gv come from the fixture base, so each Started has a state of its own.
    explicit Started(const std::string &scene)
    {
        RunStartup(*window, gv, {scene}, "/nowhere");
        window->show();
    }
    HoldButton *hold(const QString &name) const { return find<HoldButton>(name); }
    QLineEdit *box(const QString &name) const { return find<QLineEdit>(name); }
    // The surface is looked up through gv.DrawBuffer at the time of the call. Tests that send
    // several events to one surface fetch it once and keep the pointer.
    DisplaySurface *front() const { return window->display(gv.DrawBuffer); }
    QPoint centre() const { return front()->rect().center(); }
    // The End key takes the bar to its maximum, which the tests see as a MotionSpeed of 20 against
    // the 2 it starts with. Going through the bar also runs whatever the window does when a user
    // changes the speed.
    void setSpeedToMaximum() const { QTest::keyClick(find<QScrollBar>("hscSpeed"), Qt::Key_End); }
};

}  // namespace

// Tests that need a window build it as a local, so no turn, box text or held button passes from
// one row to the next. How many ticks a held button gets depends on the machine, so the tests
// count the drawn frames or text changes and compute the expected result from that count instead
// of assuming a number.
class tst_Motion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void holdButtonsTakeEveryMouseButton_data();
    void holdButtonsTakeEveryMouseButton();
    void rotateStepPerTick_data();
    void rotateStepPerTick();
    void rotateAngleFixedAtPress();
    void motionTimersPacedToScreen_data();
    void motionTimersPacedToScreen();
    void heldRotateTicksAtScreenRate();
    void translationAndZoomSteps_data();
    void translationAndZoomSteps();
    void translationStepReadsSpeedEveryTick();
    void unusableBoxKeepsTicking_data();
    void unusableBoxKeepsTicking();
    void rotationResetAfterLongRotation();
    void orientationIsTheProductOfTheTurns();
    void translationResetOverInvalidText();
    void dragTurns_data();
    void dragTurns();
    void dragWritesBox_data();
    void dragWritesBox();
    void dragIntoUnusableBox_data();
    void dragIntoUnusableBox();
    void dragTurnsByItsLength_data();
    void dragTurnsByItsLength();
    void onePixelMovesTurnEverySecondMove();
    void dragAtFractionalPositions();
    void droppedCombination_data();
    void droppedCombination();
    void movementWhileStepPendingGoesIntoNextStep();
    void altDragDownClampsFieldOfView();
    void rotatePressIgnoredWhileDragStepPending();
    void messageDuringAltDrag();
    void holdAcrossMessageBox_data();
    void holdAcrossMessageBox();
    void dragContinuesAfterMessageBox();

private:
    // Writes the small scene into the fixture directory and returns its path. That directory is a
    // member, so the file outlives the window that loads it.
    std::string axes() { return fixtures.write("axes.4d", kAxesScene); }
    // The scene is found through the QUADRALIS_SOURCE_DIR environment variable. Without it the
    // path would start at "/data", which initTestCase turns into a failure at the start.
    std::string hypercube() const
    {
        return (qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/hypercube.4d").toStdString();
    }
    FixtureDir fixtures;
};

// A failed check in initTestCase keeps QtTest from running the test functions, so a wrong source
// directory is reported once here and not as odd results in the tests that turn the hypercube.
void tst_Motion::initTestCase()
{
    QVERIFY(QFile::exists(QString::fromStdString(hypercube())));
}

// Takes two rotate buttons, one translation button and one zoom button, each with the three mouse
// buttons, which makes twelve rows. The kinds of motion have separate timers, so one kind passing
// says little about the others.
void tst_Motion::holdButtonsTakeEveryMouseButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Qt::MouseButton>("button");
    for (const char *name : {"cmdRotate(0)", "cmdRotate(5)", "cmdTransDown(2)", "cmdZoom(1)"}) {
        QTest::addRow("%s left", name) << name << Qt::LeftButton;
        QTest::addRow("%s right", name) << name << Qt::RightButton;
        QTest::addRow("%s middle", name) << name << Qt::MiddleButton;
    }
}

// Looks only at the life of a hold: pressed look and frames while the mouse is down, neither after
// the release. How far each tick moves is left to the step tests below.
void tst_Motion::holdButtonsTakeEveryMouseButton()
{
    QFETCH(QString, name);
    QFETCH(Qt::MouseButton, button);
    Started f(axes());
    HoldButton *held = f.hold(name);
    QVERIFY(held);
    const long long frames = f.frames();
    QTest::mousePress(held, button);
    QVERIFY(held->isDown());  // shown pressed for every mouse button
    QVERIFY(runUntil([&] { return f.frames() > frames; }));  // and its timer runs
    QTest::mouseRelease(held, button);
    QVERIFY(!held->isDown());
    // The count is taken after the release and must stand still for 20 ms. That is longer than the
    // 16 ms tick of a 60 Hz screen, so a timer left running there would draw another frame.
    const long long afterRelease = f.frames();
    runFor(20);
    QCOMPARE(f.frames(), afterRelease);
}

// At the starting speed of 2 the left button turns by minus the speed, the right by plus the speed
// and the middle by five times the speed: -2, 2 and 10 degrees. At speed 20 these become -20, 20
// and 100. The order of the two axes matters, since swapping them reverses the turn, which is why
// XZ is given as 2 and 0.
void tst_Motion::rotateStepPerTick_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("fastest");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<double>("degrees");
    QTest::newRow("XY left") << 0 << Qt::LeftButton << false << 0 << 1 << -2.0;
    QTest::newRow("XY right") << 0 << Qt::RightButton << false << 0 << 1 << 2.0;
    QTest::newRow("XY middle") << 0 << Qt::MiddleButton << false << 0 << 1 << 10.0;
    QTest::newRow("XY left, speed 20") << 0 << Qt::LeftButton << true << 0 << 1 << -20.0;
    QTest::newRow("YZ right") << 1 << Qt::RightButton << false << 1 << 2 << 2.0;
    QTest::newRow("XZ right") << 2 << Qt::RightButton << false << 2 << 0 << 2.0;
    QTest::newRow("XW right") << 3 << Qt::RightButton << false << 3 << 0 << 2.0;
    QTest::newRow("YW right") << 4 << Qt::RightButton << false << 3 << 1 << 2.0;
    QTest::newRow("ZW middle, speed 20") << 5 << Qt::MiddleButton << true << 3 << 2 << 100.0;
}

// Holds a rotate button for at least three ticks, then checks the result twice: against plain sine
// and cosine, and exactly against the same number of single steps.
void tst_Motion::rotateStepPerTick()
{
    QFETCH(int, index);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, fastest);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(double, degrees);
    Started f(axes());
    // The speed has to be set before the press, because a rotate button takes its angle at the
    // press and keeps it, as rotateAngleFixedAtPress shows.
    if (fastest)
        f.setSpeedToMaximum();
    // Counted after the speed change, so that only frames drawn by the hold can enter the number
    // of ticks.
    const long long before = f.frames();
    HoldButton *held = f.hold(QString("cmdRotate(%1)").arg(index));
    QTest::mousePress(held, button);
    // Three is only a minimum. A slow machine may fit in more ticks before the release, so the
    // number used below is read once the button is up.
    QVERIFY(runUntil([&] { return f.frames() >= before + 3; }));
    QTest::mouseRelease(held, button);
    QVERIFY(!f.gv.Rotating);
    const long long ticks = f.frames() - before;  // each tick draws one frame

    // The unit point of the first axis turned ticks times by the angle.
    const Vector4 &p = Item(f.gv.RotatedPoints, first + 1);
    // Points count from 1, so the unit point of axis 0 is point 1. Three ticks of -2 degrees give
    // t = -6 degrees: the first component becomes cos(-6) = 0.9945 and the second -sin(-6) =
    // 0.1045.
    const double t = ticks * degrees * kDegreesToRadians;
    // This pair of checks fixes the direction and size of the turn without the help of turned().
    // The tolerance takes up the rounding gathered over the steps.
    QVERIFY2(std::abs(component(p, first) - std::cos(t)) < 1e-6, qPrintable(QString::number(ticks)));
    QVERIFY(std::abs(component(p, second) + std::sin(t)) < 1e-6);
    // Exactly one step matrix per tick, every point, accumulated.
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, Turns(static_cast<size_t>(ticks), Turn{first, second, degrees})));
    QCOMPARE(f.gv.Points[1], (Vector4{1, 0, 0, 0}));  // the loaded points stay
}

// The interval is the screen period cut down to whole milliseconds: 1000 / 60 = 16.67 gives 16 and
// 1000 / 144 = 6.94 gives 6. Rates that cannot be used, here 0, 1000 and NaN, fall back to the 16
// of a 60 Hz screen.
void tst_Motion::motionTimersPacedToScreen_data()
{
    QTest::addColumn<double>("hertz");
    QTest::addColumn<int>("interval");
    QTest::newRow("60 Hz") << 60.0 << 16;
    QTest::newRow("144 Hz") << 144.0 << 6;
    QTest::newRow("500 Hz") << 500.0 << 2;
    QTest::newRow("20 Hz") << 20.0 << 50;
    QTest::newRow("no rate") << 0.0 << 16;
    QTest::newRow("1000 Hz, not sensible") << 1000.0 << 16;
    QTest::newRow("NaN") << double(NAN) << 16;
}

void tst_Motion::motionTimersPacedToScreen()
{
    QFETCH(double, hertz);
    QFETCH(int, interval);
    QCOMPARE(MotionTickInterval(hertz), interval);
}

// Checks the pace in two ways: the interval each timer is set to, and the ticks really counted
// over a second of holding. The reported rate of the current screen is the measure, so the test is
// not tied to 60 Hz.
void tst_Motion::heldRotateTicksAtScreenRate()
{
    Started f(axes());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const double hertz = f.window->screen()->refreshRate();
    // The window's four motion timers run at its screen's period.
    for (const char *name : {"tmrMatrix", "transTimer", "zoomTimer", "dragTimer"}) {
        auto *timer = f.find<QTimer>(name);
        QVERIFY2(timer, name);
        QCOMPARE(timer->interval(), MotionTickInterval(hertz));
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    }
    HoldButton *xy = f.hold("cmdRotate(0)");

    // Held for a second: one +2 degree step (speed 2, right button) per screen frame.
    long long before = f.frames();
    QElapsedTimer clock;
    QTest::mousePress(xy, Qt::RightButton);
    clock.start();
    runFor(1000);
    QTest::mouseRelease(xy, Qt::RightButton);
    // The measured time is used and not the nominal second, because the event loop may return a
    // little late and the extra ticks would otherwise look like a higher rate.
    const double seconds = clock.elapsed() / 1000.0;
    const long long ticks = f.frames() - before;
    const double rate = ticks / seconds;
    // At 60 Hz this admits 30 to 66 ticks a second. The upper bound has to lie above the screen
    // rate, since the interval is cut to 16 ms and so allows 62.5 ticks; the lower one leaves room
    // for a busy machine.
    QVERIFY2(rate >= 0.5 * hertz && rate <= 1.1 * hertz,
             qPrintable(QString("%1 ticks a second on a %2 Hz screen").arg(rate).arg(hertz)));
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, Turns(static_cast<size_t>(ticks), Turn{0, 1, 2.0})));

    // A click of 100 ms turns a handful of degrees.
    QTest::mouseClick(f.find<QPushButton>("cmdRotReset"), Qt::LeftButton);
    // Read again after the Reset click, because that click draws a frame of its own, which would
    // count as a tick.
    before = f.frames();
    QTest::mousePress(xy, Qt::RightButton);
    runFor(100);
    QTest::mouseRelease(xy, Qt::RightButton);
    const long long clickTicks = f.frames() - before;
    // The limit is 2 degrees a tick at 1.1 times the screen rate for 110 ms. At 60 Hz that is
    // 14.52 degrees, so at most 7 ticks pass.
    QVERIFY2(clickTicks >= 1 && 2.0 * clickTicks <= 0.11 * 2.2 * hertz,
             qPrintable(QString("%1 degrees in 100 ms").arg(2.0 * clickTicks)));
}

// Changes the speed in the middle of a hold and expects the old angle for all of its ticks. The
// translation buttons behave the other way, see translationStepReadsSpeedEveryTick.
void tst_Motion::rotateAngleFixedAtPress()
{
    Started f(axes());
    const long long before = f.frames();
    HoldButton *xy = f.hold("cmdRotate(0)");
    QTest::mousePress(xy, Qt::LeftButton);
    QVERIFY(runUntil([&] { return f.frames() >= before + 2; }));
    f.setSpeedToMaximum();  // while held: the next press turns faster, this one not
    // Read after the change, so the two further frames waited for are surely ticks that ran with
    // the new speed in force.
    const long long atChange = f.frames();
    QVERIFY(runUntil([&] { return f.frames() >= atChange + 2; }));
    QTest::mouseRelease(xy, Qt::LeftButton);
    // Proves that the speed really changed. Without it the test would also pass if the End key had
    // done nothing.
    QCOMPARE(f.gv.MotionSpeed, 20.0);
    const size_t ticks = static_cast<size_t>(f.frames() - before);
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, Turns(ticks, Turn{0, 1, -2})));
}

// A translation tick is 0.03 times the speed, plus for left and minus for right; a zoom tick is
// 0.1 times the speed, minus for left and plus for right. The middle button moves five times as
// far in the direction of the right one. So at speed 2 the steps are 6 and 20 hundredths, and at
// speed 20 they are 60 and 200.
void tst_Motion::translationAndZoomSteps_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::MouseButton>("mouse");
    QTest::addColumn<bool>("fastest");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("start");  // hundredths
    QTest::addColumn<int>("step");   // hundredths per tick
    QTest::newRow("X left") << "cmdTransDown(0)" << Qt::LeftButton << false << "txtTrans(0)" << 0 << 6;
    QTest::newRow("X right") << "cmdTransDown(0)" << Qt::RightButton << false << "txtTrans(0)" << 0 << -6;
    QTest::newRow("X middle") << "cmdTransDown(0)" << Qt::MiddleButton << false << "txtTrans(0)" << 0 << -30;
    QTest::newRow("X left, speed 20") << "cmdTransDown(0)" << Qt::LeftButton << true << "txtTrans(0)" << 0 << 60;
    QTest::newRow("Y right") << "cmdTransDown(1)" << Qt::RightButton << false << "txtTrans(1)" << 0 << -6;
    QTest::newRow("Z middle") << "cmdTransDown(2)" << Qt::MiddleButton << false << "txtTrans(2)" << 0 << -30;
    QTest::newRow("W left") << "cmdTransDown(3)" << Qt::LeftButton << false << "txtTrans(3)" << 0 << 6;
    // From 500 in steps of -20 the distance is 0 at tick 25, so the 30 ticks the test waits for
    // carry it on to -1.
    QTest::newRow("Z zoom left, through 0") << "cmdZoom(0)" << Qt::LeftButton << false << "txtZoom(0)" << 500 << -20;
    QTest::newRow("W zoom right") << "cmdZoom(1)" << Qt::RightButton << false << "txtZoom(1)" << 500 << 20;
    QTest::newRow("W zoom middle") << "cmdZoom(1)" << Qt::MiddleButton << false << "txtZoom(1)" << 500 << 100;
    QTest::newRow("Z zoom left, speed 20") << "cmdZoom(0)" << Qt::LeftButton << true << "txtZoom(0)" << 500 << -200;
}

// Checks each text the box showed on the way, then the stored values, then that one frame was
// drawn per tick. Keeping the expected values as whole hundredths leaves them free of binary
// rounding.
void tst_Motion::translationAndZoomSteps()
{
    QFETCH(QString, button);
    QFETCH(Qt::MouseButton, mouse);
    QFETCH(bool, fastest);
    QFETCH(QString, box);
    QFETCH(int, start);
    QFETCH(int, step);
    Started f(axes());
    if (fastest)
        f.setSpeedToMaximum();
    QLineEdit *text = f.box(box);
    // The spy is attached before the press so that the first tick is recorded. Each tick changes
    // the text once, which makes the number of signals the number of ticks.
    QSignalSpy shown(text, &QLineEdit::textChanged);
    const long long before = f.frames();
    QTest::mousePress(f.hold(button), mouse);
    QVERIFY(runUntil([&] { return shown.size() >= 30; }));  // far enough for the Z distance to pass 0
    QTest::mouseRelease(f.hold(button), mouse);
    const int ticks = int(shown.size());
    // The text after tick k must be exactly the start plus k steps: "0.18" after the third tick of
    // X left. An error that grew from step to step would show up as extra digits.
    for (int k = 1; k <= ticks; ++k)
        QCOMPARE(shown[k - 1][0].toString(), hundredths(start + static_cast<long long>(k) * step));
    QCOMPARE(text->text(), hundredths(start + static_cast<long long>(ticks) * step));
    const double value = (start + static_cast<double>(ticks) * step) / 100;
    const double stored[] = {f.gv.Translation.X, f.gv.Translation.Y, f.gv.Translation.Z, f.gv.Translation.W,
                             f.gv.ZoomZ, f.gv.ZoomW};
    // The boxes are in the same order as the stored values above. That lets the loop check both
    // that the moved value matches its box and that the other five still have their starting
    // value, 0 for a translation and 5 for a distance.
    const QStringList boxes = {"txtTrans(0)", "txtTrans(1)", "txtTrans(2)", "txtTrans(3)", "txtZoom(0)", "txtZoom(1)"};
    for (int i = 0; i < boxes.size(); ++i)
        QCOMPARE(stored[i], boxes[i] == box ? value : (i < 4 ? 0.0 : 5.0));
    QCOMPARE(f.frames() - before, static_cast<long long>(ticks));  // the box's handler draws each
    QVERIFY(f.messages.isEmpty());
    runFor(10);
    QCOMPARE(shown.size(), ticks);
}

// A translation step is worked out at each tick, so a speed changed during the hold counts from
// the next tick on, unlike the angle of a rotate button.
void tst_Motion::translationStepReadsSpeedEveryTick()
{
    Started f(axes());
    QLineEdit *x = f.box("txtTrans(0)");
    QSignalSpy shown(x, &QLineEdit::textChanged);
    HoldButton *button = f.hold("cmdTransDown(0)");
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(runUntil([&] { return shown.size() >= 3; }));
    f.setSpeedToMaximum();
    // Splits the recorded texts at the speed change: those before it were made with the old step,
    // those after it with the new one.
    const qsizetype atChange = shown.size();
    QVERIFY(runUntil([&] { return shown.size() >= atChange + 3; }));
    QTest::mouseRelease(button, Qt::LeftButton);
    long long value = 0;
    for (qsizetype k = 0; k < shown.size(); ++k) {
        // With three ticks before the change the texts run "0.06", "0.12", "0.18" and then "0.78".
        value += k < atChange ? 6 : 60;
        QCOMPARE(shown[k][0].toString(), hundredths(value));
    }
}

// Text that is not a number raises a message when typed, an empty box does not. In both cases the
// box holds nothing a tick could step from.
void tst_Motion::unusableBoxKeepsTicking_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("unusable");
    QTest::addColumn<int>("messages");  // raised by typing it
    QTest::addColumn<int>("step");      // hundredths, once a number is typed again
    QTest::newRow("X invalid") << "cmdTransDown(0)" << "txtTrans(0)" << "abc" << 1 << 6;
    QTest::newRow("W empty") << "cmdTransDown(3)" << "txtTrans(3)" << "" << 0 << 6;
    QTest::newRow("Z zoom empty") << "cmdZoom(0)" << "txtZoom(0)" << "" << 0 << -20;
}

// While the box has no number the ticks must change no text, no value and no frame, and must raise
// no message, which would otherwise come back at each tick. The hold itself goes on.
void tst_Motion::unusableBoxKeepsTicking()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, unusable);
    QFETCH(int, messages);
    QFETCH(int, step);
    Started f(axes());
    QLineEdit *text = f.box(box);
    paste(text, unusable);
    QCOMPARE(f.messages.size(), messages);
    // Saved after the paste, since the point is what the ticks do and not what typing the text
    // did.
    const Vector4 translation = f.gv.Translation;
    const double zoomZ = f.gv.ZoomZ;
    const long long frames = f.frames();
    QTest::mousePress(f.hold(button), Qt::LeftButton);
    // 30 ms covers at least one tick at the 16 ms interval of a 60 Hz screen, so the checks below
    // do see a tick that had nothing to step from.
    runFor(30);
    QCOMPARE(text->text(), unusable);
    QCOMPARE(f.messages.size(), messages);
    QVERIFY(f.gv.Translation == translation);
    QCOMPARE(f.gv.ZoomZ, zoomZ);
    QCOMPARE(f.frames(), frames);
    // Still held: a number typed now is stepped on at once.
    paste(text, "1");
    // The box leaves "1" at the first tick after the paste, with no new press of the button.
    QVERIFY(runUntil([&] { return text->text() != "1"; }));
    QTest::mouseRelease(f.hold(button), Qt::LeftButton);
    const std::optional<double> reached = ConvertDecimal(text->text().toStdString());
    QVERIFY(reached);
    // Works the number of ticks back from the text: 1.12 with a step of 6 is 2 ticks, 0.8 with a
    // step of -20 is 1. Rounding removes the binary error of the subtraction, and the comparison
    // below then proves that the text is a whole number of steps away from 1.
    const long long ticks = std::llround((*reached - 1) * 100 / step);
    QVERIFY(ticks >= 1);
    QCOMPARE(text->text(), hundredths(100 + ticks * step));
    QCOMPARE(f.messages.size(), messages);
}

// After some two hundred turns in two planes, Reset must bring back the loaded points exactly and
// with them the very same picture.
void tst_Motion::rotationResetAfterLongRotation()
{
    Started f(hypercube());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // A deep copy is needed, because the canvas is painted again during the turns and the first
    // picture would be lost.
    const QImage firstFrame = f.front()->canvas().image().copy();
    for (const char *name : {"cmdRotate(3)", "cmdRotate(1)"}) {
        const long long before = f.frames();
        QTest::mousePress(f.hold(name), Qt::MiddleButton);
        // 1000 degrees are 280 past two full turns, so the points have not simply come round to
        // where they began when the check below expects them to differ.
        QVERIFY(runUntil([&] { return f.frames() >= before + 100; }));  // 1000 degrees, one tick a screen frame
        QTest::mouseRelease(f.hold(name), Qt::MiddleButton);
    }
    QVERIFY(f.gv.RotatedPoints != f.gv.Points);
    const long long frames = f.frames();
    QTest::mouseClick(f.find<QPushButton>("cmdRotReset"), Qt::LeftButton);
    // Equal to the last bit. Turning back by the opposite angles would leave rounding errors, so
    // this holds only if the loaded points are taken over again.
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);
    QCOMPARE(f.frames(), frames + 1);
    QCOMPARE(f.front()->canvas().image(), firstFrame);
}

// Held buttons and a drag, in any order: the orientation is the product of
// every step matrix applied, in the order applied, until the rotation Reset.
void tst_Motion::orientationIsTheProductOfTheTurns()
{
    Started f(hypercube());
    Turns applied;
    // Holds a button for at least three ticks and notes one copy of its step for each frame drawn.
    // The notes are in the order of the calls, which matters because turns in different planes do
    // not commute.
    auto hold = [&](const char *name, Qt::MouseButton button, Turn step) {
        const long long before = f.frames();
        QTest::mousePress(f.hold(name), button);
        QVERIFY(runUntil([&] { return f.frames() >= before + 3; }));
        QTest::mouseRelease(f.hold(name), button);
        applied.insert(applied.end(), static_cast<size_t>(f.frames() - before), step);  // a frame a tick
    };
    hold("cmdRotate(3)", Qt::RightButton, Turn{3, 0, 2});  // XW
    DisplaySurface *surface = f.front();
    QTest::mousePress(surface, Qt::LeftButton, {}, f.centre());
    moveWith(surface, {}, f.centre() + QPoint(5, 7));
    // The drag step has to be over before the next button is held, since a rotate press is ignored
    // while a drag step is pending. It would also leave the list of turns out of step with the
    // scene.
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, f.centre() + QPoint(5, 7));
    applied.push_back(Turn{0, 2, -2});  // the drag's X-Z, then its Y-Z
    applied.push_back(Turn{1, 2, -4});
    hold("cmdRotate(1)", Qt::MiddleButton, Turn{1, 2, 10});  // YZ
    // Two holds of at least three ticks and the two turns of the drag make eight, so a hold that
    // did nothing cannot slip through.
    QVERIFY(applied.size() >= 8);

    const Matrix4 product = productOf(applied);
    // Compared without tolerance: the window must have multiplied the same step matrices in the
    // same order as productOf does. The view state has to give out the same matrix.
    QVERIFY(f.gv.Orientation == product);
    QVERIFY(f.window->viewState().Orientation == product);
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, applied));
    // The orientation turns the loaded scene into the turned one, up to rounding.
    Vector4Array oriented = f.gv.Points;
    // One multiplication by the product rounds differently from many small turns, so the two
    // results are compared with a tolerance. The loop runs from 1 to NumPoints because points
    // count from 1.
    TransformAll(oriented, f.gv.NumPoints, product);
    for (int k = 1; k <= f.gv.NumPoints; ++k) {
        const Vector4 &a = oriented[size_t(k)];
        const Vector4 &b = f.gv.RotatedPoints[size_t(k)];
        QVERIFY(std::abs(a.X - b.X) + std::abs(a.Y - b.Y) + std::abs(a.Z - b.Z) + std::abs(a.W - b.W) < 1e-12);
    }

    QTest::mouseClick(f.find<QPushButton>("cmdRotReset"), Qt::LeftButton);
    // Reset must clear the orientation together with the points. If only the points went back, the
    // next turn would be multiplied onto a matrix that no longer describes them.
    QVERIFY(f.gv.Orientation == IdentityMatrix());
    QVERIFY(f.window->viewState().Orientation == IdentityMatrix());
}

// Puts a good value in three boxes and a bad one in the Z box, then resets. The bad text leaves
// its translation at 0, and Reset has to replace that text as well, though the stored value is
// already 0.
void tst_Motion::translationResetOverInvalidText()
{
    Started f(axes());
    const QString typed[4] = {"1.5", "-2", "abc", "0.25"};
    for (int i = 0; i < 4; ++i)
        paste(f.box(QString("txtTrans(%1)").arg(i)), typed[i]);
    QCOMPARE(f.messages, QStringList{"invalid value: abc"});
    QVERIFY(f.gv.Translation == (Vector4{1.5, -2, 0, 0.25}));
    QList<int> order;
    // Connected after the typing, so the list holds only the changes made by Reset and shows the
    // order in which it writes the boxes.
    for (int i = 0; i < 4; ++i)
        connect(f.box(QString("txtTrans(%1)").arg(i)), &QLineEdit::textChanged, this, [&order, i] { order << i; });
    const long long frames = f.frames();
    QTest::mouseClick(f.find<QPushButton>("cmdTransReset"), Qt::LeftButton);
    QCOMPARE(order, (QList<int>{0, 1, 2, 3}));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.box(QString("txtTrans(%1)").arg(i))->text(), QString("0"));
    QVERIFY(f.gv.Translation == (Vector4{0, 0, 0, 0}));
    QCOMPARE(f.frames(), frames + 4);  // one for each box, none of the button's own
    // Still the one message from typing "abc": writing "0" over it raises no second one.
    QCOMPARE(f.messages.size(), 1);
}

// Each row gives a move in pixels and the turns it must make, at half a degree a pixel. Movement
// to the right or down gives negative degrees. Turns of 0 degrees are listed too, because a step
// applies both of its planes.
void tst_Motion::dragTurns_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<QList<Qt::MouseButton>>("buttons");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<Turns>("turns");
    const Qt::KeyboardModifiers none;
    using B = QList<Qt::MouseButton>;
    // Half of 3 is 1.5, which rounds to 2. The next row has both cases of a half: 2.5 goes down to
    // 2 and 3.5 up to 4, the even neighbour each time.
    QTest::newRow("left, 3 px left") << none << B{Qt::LeftButton} << QPoint(-3, 0) << Turns{{0, 2, 2}, {1, 2, 0}};
    QTest::newRow("left, 5 right 7 down: halves to even")
        << none << B{Qt::LeftButton} << QPoint(5, 7) << Turns{{0, 2, -2}, {1, 2, -4}};
    QTest::newRow("left, 9 up") << none << B{Qt::LeftButton} << QPoint(0, -9) << Turns{{0, 2, 0}, {1, 2, 4}};
    QTest::newRow("left, 40 left 30 up") << none << B{Qt::LeftButton} << QPoint(-40, -30)
                                         << Turns{{0, 2, 20}, {1, 2, 15}};
    // The right button turns the same way but against axis 3 in place of axis 2: 3 pixels left
    // give 2 degrees in X-W and 6 down give -3 in Y-W.
    QTest::newRow("right") << none << B{Qt::RightButton} << QPoint(-3, 6) << Turns{{0, 3, 2}, {1, 3, -3}};
    QTest::newRow("middle") << none << B{Qt::MiddleButton} << QPoint(8, -4) << Turns{{0, 3, -4}, {1, 3, 2}};
    // Left and right held together count as the middle button, so the turns are again in the two
    // planes with W.
    QTest::newRow("left and right") << none << B{Qt::LeftButton, Qt::RightButton} << QPoint(-6, 0)
                                    << Turns{{0, 3, 3}, {1, 3, 0}};
    // With Shift there is one turn, taken from the vertical movement alone: 6 pixels up make 3
    // degrees and the 10 pixels sideways are ignored.
    QTest::newRow("shift left") << Qt::KeyboardModifiers(Qt::ShiftModifier) << B{Qt::LeftButton} << QPoint(10, -6)
                                << Turns{{0, 1, 3}};
    QTest::newRow("shift right") << Qt::KeyboardModifiers(Qt::ShiftModifier) << B{Qt::RightButton} << QPoint(0, 8)
                                 << Turns{{2, 3, -4}};
}

// Runs one step of a drag: press, move, wait for the drag timer. The move only marks a step as
// pending through gv.Rotating, and the timer does the turn and clears the flag, so each drag test
// waits on that flag.
void tst_Motion::dragTurns()
{
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(QList<Qt::MouseButton>, buttons);
    QFETCH(QPoint, move);
    QFETCH(Turns, turns);
    Started f(axes());
    DisplaySurface *surface = f.front();
    const QPoint from = f.centre();
    // For a pair, both buttons go down at the same place before the move, so the step sees the
    // whole combination and no turn is made with the first button alone.
    for (Qt::MouseButton b : buttons)
        QTest::mousePress(surface, b, keys, from);
    const long long frames = f.frames();
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);  // pressing turns nothing
    moveWith(surface, keys, from + move);
    QVERIFY(f.gv.Rotating);  // the step waits for the drag timer
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, turns));
    QCOMPARE(f.frames(), frames + 1);
    for (Qt::MouseButton b : buttons)
        QTest::mouseRelease(surface, b, keys, from + move);
    runFor(10);
    // The two turns of a step share one frame, and neither the release nor a timer left running
    // may add another.
    QCOMPARE(f.frames(), frames + 1);
    QCOMPARE(f.box("txtFOV")->text(), QString("90"));
}

// The pixels are halved and rounded to even first, as for the turns. A distance then changes by a
// fifteenth of that: 45 down gives 22.5, so 22, and 5 + 22 / 15 = 6.46666666666667. The field of
// view takes the rounded half as degrees: 7 down gives 4, so 94. Sideways movement does not count.
void tst_Motion::dragWritesBox_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier), alt(Qt::AltModifier);
    QTest::newRow("ctrl left, 30 up: Z one closer") << ctrl << Qt::LeftButton << QPoint(7, -30) << "txtZoom(0)" << "4";
    QTest::newRow("ctrl right, 45 down") << ctrl << Qt::RightButton << QPoint(0, 45) << "txtZoom(1)"
                                         << "6.46666666666667";
    QTest::newRow("alt left, 20 up") << alt << Qt::LeftButton << QPoint(-9, -20) << "txtFOV" << "80";
    QTest::newRow("alt left, 7 down") << alt << Qt::LeftButton << QPoint(0, 7) << "txtFOV" << "94";
}

// A drag with Ctrl or Alt works through the text box, whose handler stores the value and draws.
// The test checks the text, the stored number, the scroll bar for the field of view, and that no
// point turned.
void tst_Motion::dragWritesBox()
{
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, move);
    QFETCH(QString, box);
    QFETCH(QString, text);
    Started f(axes());
    DisplaySurface *surface = f.front();
    const QPoint from = f.centre();
    QTest::mousePress(surface, button, keys, from);
    const long long frames = f.frames();
    moveWith(surface, keys, from + move);
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    QTest::mouseRelease(surface, button, keys, from + move);
    QCOMPARE(f.box(box)->text(), text);
    const double value = ConvertDecimal(text.toStdString()).value();
    if (box == "txtZoom(0)")
        QCOMPARE(f.gv.ZoomZ, value);
    else if (box == "txtZoom(1)")
        QCOMPARE(f.gv.ZoomW, value);
    else {
        // The box and the bar count in degrees while gv holds radians, hence the factor.
        QCOMPARE(f.gv.FieldOfView, value * (kPi / 180));
        QCOMPARE(f.find<QScrollBar>("hscFOV")->value(), int(value));
    }
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);
    QCOMPARE(f.frames(), frames + 2);  // the box's handler, then the tick
    QVERIFY(f.messages.isEmpty());
}

// One row for each box a drag can write to, left empty or holding text that is no number. Only the
// invalid text raises a message, and it does so when typed.
void tst_Motion::dragIntoUnusableBox_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("unusable");
    QTest::addColumn<int>("messages");
    QTest::newRow("ctrl left, Z empty") << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::LeftButton
                                        << "txtZoom(0)" << "" << 0;
    QTest::newRow("ctrl right, W empty") << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::RightButton
                                         << "txtZoom(1)" << "" << 0;
    QTest::newRow("alt left, field of view invalid") << Qt::KeyboardModifiers(Qt::AltModifier) << Qt::LeftButton
                                                     << "txtFOV" << "abc" << 1;
    QTest::newRow("alt left, field of view empty") << Qt::KeyboardModifiers(Qt::AltModifier) << Qt::LeftButton
                                                   << "txtFOV" << "" << 0;
}

// A drag has no number to add its step to here, so it must leave text and values alone and must
// not repeat the message. The step still has to end, or Rotating would stay set and block the next
// one.
void tst_Motion::dragIntoUnusableBox()
{
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, box);
    QFETCH(QString, unusable);
    QFETCH(int, messages);
    Started f(axes());
    paste(f.box(box), unusable);
    QCOMPARE(f.messages.size(), messages);
    const double fov = f.gv.FieldOfView, zoomZ = f.gv.ZoomZ, zoomW = f.gv.ZoomW;
    DisplaySurface *surface = f.front();
    QTest::mousePress(surface, button, keys, f.centre());
    // With a usable number, 30 pixels up would take 1 off a distance or 15 degrees off the field
    // of view, so a step that got through would be seen.
    moveWith(surface, keys, f.centre() + QPoint(0, -30));
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    QTest::mouseRelease(surface, button, keys, f.centre() + QPoint(0, -30));
    QCOMPARE(f.box(box)->text(), unusable);
    QCOMPARE(f.gv.FieldOfView, fov);
    QCOMPARE(f.gv.ZoomZ, zoomZ);
    QCOMPARE(f.gv.ZoomW, zoomW);
    QCOMPARE(f.messages.size(), messages);
}

namespace {
// Drags with the left button from the centre by `moves`, each move waiting
// for its step, and returns the frames its steps drew.
long long dragBy(Started &f, const QList<QPoint> &moves)
{
    DisplaySurface *surface = f.front();
    QPoint at = f.centre();
    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    const long long frames = f.frames();
    for (QPoint move : moves) {
        at += move;
        moveWith(surface, {}, at);
        // Waiting after each move keeps one step per move, because movement that arrives during a
        // pending step goes into the next one. A timeout is returned as -1, which no number of
        // moves can equal, as QVERIFY works only in functions that return nothing.
        if (!runUntil([&] { return !f.gv.Rotating; }))
            return -1;
    }
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at);
    return f.frames() - frames;
}

// Whether two point lists agree to within `tolerance` in every coordinate.
bool near(const Vector4Array &a, const Vector4Array &b, double tolerance)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        for (int axis = 0; axis < 4; ++axis)
            if (std::abs(component(a[k], axis) - component(b[k], axis)) > tolerance)
                return false;
    return true;
}
}  // namespace

void tst_Motion::dragTurnsByItsLength_data()
{
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<Turns>("turns");
    // 60 pixels each way, in moves of every pace.
    for (int pace : {1, 2, 3, 5, 10}) {
        // At 3 pixels an event, half is 1.5 and rounds to 2, which leaves -0.5 to carry; the next
        // event then makes exactly 1. Two events give 3 degrees and all twenty give 30. A pace
        // added to the list must divide 60, or the drag comes out shorter than the turn expects.
        const QList<QPoint> left = QList<QPoint>(60 / pace, QPoint(-pace, 0));
        const QList<QPoint> down = QList<QPoint>(60 / pace, QPoint(0, pace));
        QTest::addRow("%d px per event, left", pace) << left << Turns{{0, 2, 30}};
        QTest::addRow("%d px per event, down", pace) << down << Turns{{1, 2, -30}};
    }
    QList<QPoint> mixed;
    for (int size : {1, 3, 1, 2, 5, 1, 10, 3, 3, 1, 5, 2, 1, 1, 10, 3, 1, 2, 5})  // 60 in all
        mixed << QPoint(-size, 0);
    QTest::newRow("mixed paces, left") << mixed << Turns{{0, 2, 30}};
    QList<QPoint> toAndFro;  // 61 left, 1 back
    // After 60 pixels the turn is 30 degrees. Pixel 61 leaves half a degree in the carry and the
    // pixel back cancels it, so the total stays at 30.
    for (int i = 0; i < 61; ++i)
        toAndFro << QPoint(-1, 0);
    toAndFro << QPoint(1, 0);
    QTest::newRow("one pixel back at the end") << toAndFro << Turns{{0, 2, 30}};
}

// The turn must depend on the distance dragged and not on how the mouse splits it into events.
// That holds only while the part lost in rounding is carried from step to step.
void tst_Motion::dragTurnsByItsLength()
{
    QFETCH(QList<QPoint>, moves);
    QFETCH(Turns, turns);
    Started f(axes());
    const long long frames = dragBy(f, moves);
    QCOMPARE(frames, moves.size());  // each step draws its frame
    // Many small turns against one large one: each step's sine and cosine are
    // rounded to ten decimals.
    QVERIFY2(near(f.gv.RotatedPoints, turned(f.gv, turns), 1e-8),
             qPrintable(QString("point 1 at %1, %2, %3, %4")
                            .arg(f.gv.RotatedPoints[1].X)
                            .arg(f.gv.RotatedPoints[1].Y)
                            .arg(f.gv.RotatedPoints[1].Z)
                            .arg(f.gv.RotatedPoints[1].W)));
}

void tst_Motion::onePixelMovesTurnEverySecondMove()
{
    Started f(axes());
    DisplaySurface *surface = f.front();
    QPoint at = f.centre();
    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    Turns applied;
    // Half a pixel rounds to 0 and is carried; with the next it makes a degree.
    const QPoint steps[] = {{-1, 0}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}, {1, 1}, {-1, 0}, {-1, 0}};
    // For X the halves add up to 0.5, then 1, which turns and clears the carry, then 0.5 again.
    // That waits through the vertical moves until the pixel back takes it away at move six, and
    // the last two pixels make the second degree. Y has a carry of its own and reaches a degree at
    // move five.
    const int expectedX[] = {0, 1, 0, 0, 0, 0, 0, 1};
    const int expectedY[] = {0, 0, 0, 0, 1, 0, 0, 0};
    for (size_t i = 0; i < std::size(steps); ++i) {
        at += steps[i];
        moveWith(surface, {}, at);
        QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
        applied.push_back({0, 2, double(expectedX[i])});
        applied.push_back({1, 2, double(expectedY[i])});
        // Checked after each move and not only at the end, so a degree that comes one move early
        // or late is caught even if the total is right.
        QCOMPARE(f.gv.RotatedPoints, turned(f.gv, applied));
    }
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at);

    // A new press starts without a carry: a pixel left over from the last
    // drag does not make this one's first pixel a degree.
    QTest::mouseClick(f.find<QPushButton>("cmdRotReset"), Qt::LeftButton);
    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    moveWith(surface, {}, at + QPoint(-1, 0));
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at + QPoint(-1, 0));
    // The drag just released left half a degree. If it were kept, the pixel that follows would
    // bring it to 1 and turn the points.
    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    moveWith(surface, {}, at + QPoint(-1, 0));
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at + QPoint(-1, 0));
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);
}

void tst_Motion::dragAtFractionalPositions()
{
    Started f(axes());
    DisplaySurface *surface = f.front();
    const QPointF c = f.centre();
    sendMouse(surface, QEvent::MouseButtonPress, c + QPointF(0.4, 0), Qt::LeftButton, Qt::LeftButton);
    // From the whole pixel c: half of (-2.8, 0.7) rounds to (-1, 0).
    sendMouse(surface, QEvent::MouseMove, c + QPointF(2.8, -0.7), Qt::NoButton, Qt::LeftButton);
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, {{0, 2, -1}, {1, 2, 0}}));
    // The next step starts from c + (3, -1): half of (2.5, 3.6) rounds to (1, 2).
    sendMouse(surface, QEvent::MouseMove, c + QPointF(0.5, -4.6), Qt::NoButton, Qt::LeftButton);
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    sendMouse(surface, QEvent::MouseButtonRelease, c + QPointF(0.5, -4.6), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, {{0, 2, -1}, {1, 2, 0}, {0, 2, 1}, {1, 2, 2}}));
}

// Mouse and key combinations to which the drag gives no meaning, among them plain left and right
// drags with two modifier keys held at once.
void tst_Motion::droppedCombination_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<QList<Qt::MouseButton>>("buttons");
    using B = QList<Qt::MouseButton>;
    const Qt::KeyboardModifiers shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier), alt(Qt::AltModifier);
    QTest::newRow("shift middle") << shift << B{Qt::MiddleButton};
    QTest::newRow("shift left and right") << shift << B{Qt::LeftButton, Qt::RightButton};
    QTest::newRow("ctrl middle") << ctrl << B{Qt::MiddleButton};
    QTest::newRow("alt right") << alt << B{Qt::RightButton};
    QTest::newRow("alt middle") << alt << B{Qt::MiddleButton};
    QTest::newRow("shift ctrl left") << (shift | ctrl) << B{Qt::LeftButton};
    QTest::newRow("shift ctrl right") << (shift | ctrl) << B{Qt::RightButton};
    QTest::newRow("shift alt left") << (shift | alt) << B{Qt::LeftButton};
    QTest::newRow("ctrl alt left") << (ctrl | alt) << B{Qt::LeftButton};
}

// Such a drag must have no effect and draw no frame, but its step still starts and ends like
// another. If it stayed pending, the valid drag at the end of the test would be blocked.
void tst_Motion::droppedCombination()
{
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(QList<Qt::MouseButton>, buttons);
    Started f(axes());
    DisplaySurface *surface = f.front();
    const QPoint from = f.centre();
    const long long frames = f.frames();
    for (Qt::MouseButton b : buttons)
        QTest::mousePress(surface, b, keys, from);
    // 20 left and 30 up is large in both directions: it would turn by 10 and 15 degrees, move a
    // distance by 1 or change the field of view by 15, so a combination taken for another would
    // show.
    moveWith(surface, keys, from + QPoint(-20, -30));
    QVERIFY(f.gv.Rotating);
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));  // the pending step ends
    runFor(5);
    QCOMPARE(f.frames(), frames);
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);
    QCOMPARE(f.box("txtFOV")->text(), QString("90"));
    QCOMPARE(f.box("txtZoom(0)")->text(), QString("5"));
    QCOMPARE(f.box("txtZoom(1)")->text(), QString("5"));
    for (Qt::MouseButton b : buttons)
        QTest::mouseRelease(surface, b, keys, from + QPoint(-20, -30));

    // A valid drag right after works at once.
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    moveWith(surface, {}, from + QPoint(-3, 0));
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(-3, 0));
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, {{0, 2, 2}, {1, 2, 0}}));
    // The only frame since the first press is the one from the valid drag.
    QCOMPARE(f.frames(), frames + 1);
}

void tst_Motion::movementWhileStepPendingGoesIntoNextStep()
{
    // While a step waits for the timer, later moves neither change it nor start another. Their
    // distance is not lost, because the next event after the step is measured from where that step
    // began to count.
    Started f(axes());
    DisplaySurface *surface = f.front();
    const QPoint from = f.centre();
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    moveWith(surface, {}, from + QPoint(-1, 0));  // half a pixel: rounds to 0
    QVERIFY(f.gv.Rotating);
    moveWith(surface, {}, from + QPoint(-5, 0));  // arrives while that step is pending
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);
    // From -1 to -5 there are 4 pixels still to be used, which is 2 degrees. With the half carried
    // from the first pixel it is 2.5, and that rounds to the even 2.
    moveWith(surface, {}, from + QPoint(-5, 0));  // the next event, at the same place
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(-5, 0));
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, {{0, 2, 2}, {1, 2, 0}}));
}

// Each move of 40 pixels down adds 20 degrees: 110, 130, 150, 170. The fifth would reach 190 and
// is held at 180, as are those after it. Box, stored radians and scroll bar must agree on the
// limit, and reaching it raises no message.
void tst_Motion::altDragDownClampsFieldOfView()
{
    Started f(axes());
    DisplaySurface *surface = f.front();
    QPoint at = f.centre();
    QTest::mousePress(surface, Qt::LeftButton, Qt::AltModifier, at);
    QStringList shown;
    for (int i = 0; i < 10; ++i) {
        at += QPoint(0, 40);
        moveWith(surface, Qt::AltModifier, at);
        QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
        shown << f.box("txtFOV")->text();
    }
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::AltModifier, at);
    QCOMPARE(shown, (QStringList{"110", "130", "150", "170", "180", "180", "180", "180", "180", "180"}));
    QCOMPARE(f.gv.FieldOfView, 180 * (kPi / 180));
    QCOMPARE(f.find<QScrollBar>("hscFOV")->value(), 180);
    QVERIFY(f.messages.isEmpty());
}

// A held rotate button and a drag step share the flag gv.Rotating, so a press that comes while the
// drag has it set must not start the rotate timer.
void tst_Motion::rotatePressIgnoredWhileDragStepPending()
{
    Started f(axes());
    DisplaySurface *surface = f.front();
    const QPoint from = f.centre();
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    moveWith(surface, {}, from + QPoint(-3, 0));
    QVERIFY(f.gv.Rotating);
    HoldButton *xy = f.hold("cmdRotate(0)");
    QTest::mousePress(xy, Qt::RightButton);  // before the drag timer ticks
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    const long long frames = f.frames();
    runFor(20);
    QCOMPARE(f.frames(), frames);  // the rotate timer never started
    QTest::mouseRelease(xy, Qt::RightButton);
    // The release of a press that was ignored must leave the flag clear too, or later motions
    // would find it set.
    QVERIFY(!f.gv.Rotating);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(-3, 0));
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, {{0, 2, 2}, {1, 2, 0}}));

    // A press after that works.
    QTest::mousePress(xy, Qt::RightButton);
    QVERIFY(runUntil([&] { return f.frames() > frames; }));
    QTest::mouseRelease(xy, Qt::RightButton);
}

namespace {

// A window with the program's own modal message box, and a watcher that
// answers each box as a user would: a while after it opens, the mouse button
// may be let go over the box, then OK is pressed. It notes what happened to
// the scene while the box was open.
struct WithRealBoxes {
    explicit WithRealBoxes(const std::string &scene) : window(gv)
    {
        // The window's action for ending the program is replaced by one that does nothing, so it
        // cannot end the test process.
        window.setEndProgram([] {});
        RunStartup(window, gv, {scene}, "/nowhere");
        window.show();
        // A modal box holds up the code that opened it, so the test cannot answer it from there.
        // Timers still fire in the box's own event loop, and this one looks for a box every 2 ms.
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, &window, [this] { look(); });
        watch.start();
    }
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The box stays open for many rounds of the watcher, so it is marked when first met.
        // Without the mark each round would note its text again and plan another answer.
        if (!box || box->property("seen").toBool())
            return;
        box->setProperty("seen", true);
        texts << box->text();
        const long long framesAtOpen = window.renderer().FramesDrawn();
        const Vector4Array pointsAtOpen = gv.RotatedPoints;
        const QString fovAtOpen = window.findChild<QLineEdit *>("txtFOV")->text();
        // The box is the context of the call, so nothing is pressed if it has gone by then. 30 ms
        // gives a motion timer that kept running time to tick at 60 Hz, which the comparison with
        // the saved state would reveal.
        QTimer::singleShot(30, box, [=, this] {
            // Joined with the earlier result, so one box during which something moved is enough to
            // set it, however many follow.
            changedWhileOpen = changedWhileOpen || window.renderer().FramesDrawn() != framesAtOpen ||
                               gv.RotatedPoints != pointsAtOpen ||
                               window.findChild<QLineEdit *>("txtFOV")->text() != fovAtOpen;
            if (releaseOverBox)  // the main window is blocked: its release goes nowhere
                QTest::mouseRelease(window.windowHandle(), releaseButton, releaseKeys, releaseAt);
            // Enter presses the default button of the box and so closes it.
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
    // A press through the window system, as a real mouse makes it.
    void press(QWidget *w, Qt::MouseButton b, Qt::KeyboardModifiers keys, QPoint at)
    {
        // Place, button and keys are kept so that look(), or the test itself, can later release at
        // the same spot. The position is in window coordinates because the events go to the window
        // and not to the widget.
        releaseAt = w->mapTo(&window, at);
        releaseButton = b;
        releaseKeys = keys;
        // An event sent to the window handle passes through Qt's own input handling, which updates
        // QGuiApplication::mouseButtons() and holds back input to a window blocked by a modal box.
        // Events sent straight to a widget, as in the tests above, skip both.
        QTest::mousePress(window.windowHandle(), b, keys, releaseAt);
    }
    void moveTo(QWidget *w, Qt::KeyboardModifiers keys, QPoint at)
    {
        QTest::mouseEvent(QTest::MouseMove, window.windowHandle(), Qt::NoButton, keys, w->mapTo(&window, at));
    }
    long long frames() const { return window.renderer().FramesDrawn(); }

    // Declared before the window, which is built on it, so that it is also destroyed after it.
    GlobalVariables gv;
    frmMain window;
    QTimer watch;
    QStringList texts;
    bool changedWhileOpen = false;
    // Has to be set before a box opens if the button should stay down, since the watcher reads it
    // while answering.
    bool releaseOverBox = true;
    QPoint releaseAt;
    Qt::MouseButton releaseButton = Qt::LeftButton;
    Qt::KeyboardModifiers releaseKeys;
};

}  // namespace

// The step of an Alt drag opens a message box itself, and the mouse is released while the box
// blocks the window. The hold must end all the same, and nothing may tick during or after the box.
void tst_Motion::messageDuringAltDrag()
{
    WithRealBoxes f(axes());
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    auto *fov = f.window.findChild<QLineEdit *>("txtFOV");
    // Typing 45 first puts the bar at 45. The following 45.3 rounds to the same bar position, so
    // the bar does not move and does not write its whole number back over the text.
    paste(fov, "45");
    paste(fov, "45.3");  // rounds to the bar's 45: stays as typed
    QCOMPARE(f.gv.FieldOfView, 45.3 * (kPi / 180));
    DisplaySurface *surface = f.window.display(f.gv.DrawBuffer);
    const QPoint from = surface->rect().center();
    f.press(surface, Qt::LeftButton, Qt::AltModifier, from);
    QVERIFY(f.window.dragHeld());
    // 90 px up: a step of 45 takes 45.3 to about 0.3, which the bar refuses.
    f.moveTo(surface, Qt::AltModifier, from + QPoint(0, -90));
    QVERIFY(runUntil([&] { return !f.texts.isEmpty(); }));
    QCOMPARE(f.texts, QStringList{"invalid"});
    // The drag step is finished only when the box has closed, so the flag is checked after that.
    QVERIFY(runUntil([&] { return !QApplication::activeModalWidget(); }));
    QVERIFY(!f.gv.Rotating);
    QVERIFY(!f.changedWhileOpen);  // no tick ran inside the box
    const QString refused = "0.299999999999997";  // 45.3 - 45 in 15 digits: rounds to 0
    QCOMPARE(fov->text(), refused);
    // Qt knows that the button is up, although the blocked window was given no release event.
    QCOMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);

    // The mouse is up; moving it over the display, Alt still down, moves nothing.
    for (QPoint to : {QPoint(-150, -40), QPoint(-170, -60), QPoint(-200, -100)}) {  // no point there
        f.moveTo(surface, Qt::AltModifier, from + to);
        runFor(5);
    }
    // The window must no longer take the drag as held, or the moves above would have changed the
    // field of view or raised a second message.
    QVERIFY(!f.window.dragHeld());
    QCOMPARE(f.texts.size(), 1);
    QCOMPARE(fov->text(), refused);
    // The refused text stays in the box while the stored angle keeps the last value that was
    // accepted.
    QCOMPARE(f.gv.FieldOfView, 45.3 * (kPi / 180));
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);
    QCOMPARE(f.gv.ZoomZ, 5.0);
    QCOMPARE(f.gv.ZoomW, 5.0);
}

// The box is opened either by typing into another field during the hold or by the tick of the held
// button itself. Each way is tried with the mouse released over the box and with it still down
// afterwards.
void tst_Motion::holdAcrossMessageBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("raisedByTick");  // else by typing while the button is held
    QTest::addColumn<bool>("releasedOverBox");
    QTest::addColumn<QString>("message");
    const QString typed = "invalid value: x";
    // The largest double, stepped and written in 15 digits, no longer converts.
    const QString overflow = "invalid value: 1.79769313486232E+308";
    QTest::newRow("XY, released over the box") << "cmdRotate(0)" << false << true << typed;
    QTest::newRow("XY, still held after the box") << "cmdRotate(0)" << false << false << typed;
    QTest::newRow("Y translation, released over the box") << "cmdTransDown(1)" << false << true << typed;
    QTest::newRow("W zoom, released over the box") << "cmdZoom(1)" << false << true << typed;
    QTest::newRow("W zoom, still held after the box") << "cmdZoom(1)" << false << false << typed;
    // Taking 0.2 from the largest double leaves it as it is. In 15 digits 1.7976931348623157 is
    // rounded up to 1.79769313486232, which is beyond the range of a double, so the tick writes a
    // text its own box cannot read.
    QTest::newRow("Z zoom tick's own message, released over the box") << "cmdZoom(0)" << true << true << overflow;
    QTest::newRow("Z zoom tick's own message, still held") << "cmdZoom(0)" << true << false << overflow;
}

// After the box the motion has to follow the real state of the mouse: stopped if the button went
// up meanwhile, going on without a new press if it is still down.
void tst_Motion::holdAcrossMessageBox()
{
    QFETCH(QString, button);
    QFETCH(bool, raisedByTick);
    QFETCH(bool, releasedOverBox);
    QFETCH(QString, message);
    WithRealBoxes f(axes());
    f.releaseOverBox = releasedOverBox;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    auto *zoomZ = f.window.findChild<QLineEdit *>("txtZoom(0)");
    // The number as typed still converts, so no message comes from the paste. The first one is due
    // to the tick.
    if (raisedByTick)
        paste(zoomZ, "1.7976931348623157e308");
    auto *held = f.window.findChild<HoldButton *>(button);
    const long long start = f.frames();
    f.press(held, Qt::LeftButton, {}, held->rect().center());
    QVERIFY(held->isDown());
    if (raisedByTick) {
        QVERIFY(runUntil([&] { return !f.texts.isEmpty() && !QApplication::activeModalWidget(); }));
    } else {
        // Three frames show that the motion is running before the box opens. The paste then
        // returns only after the watcher has closed the box, so the checks can follow at once.
        QVERIFY(runUntil([&] { return f.frames() >= start + 3; }));
        paste(f.window.findChild<QLineEdit *>("txtTrans(0)"), "x");
    }
    QCOMPARE(f.texts, QStringList{message});
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!f.changedWhileOpen);  // no timer ticked inside the box
    const long long afterBox = f.frames();
    if (releasedOverBox) {
        // The release went to a blocked window, so the button has to come up without having
        // received it.
        QVERIFY(!held->isDown());
        runFor(30);
        QCOMPARE(f.frames(), afterBox);  // no motion once the mouse is up
    } else {
        QVERIFY(held->isDown());
        QVERIFY(runUntil([&] { return f.frames() >= afterBox + 3; }));  // still held: still moving
        // Released through the window at the place of the press, so the hold ends as with a real
        // mouse and the motion must stop here too.
        QTest::mouseRelease(f.window.windowHandle(), Qt::LeftButton, {}, f.releaseAt);
        QVERIFY(!held->isDown());
        const long long released = f.frames();
        runFor(30);
        QCOMPARE(f.frames(), released);
    }
    QVERIFY(!f.gv.Rotating);
    QCOMPARE(f.texts.size(), 1);
    if (raisedByTick) {
        // "5" was written after the box; a hold that went on stepped down from there.
        const double value = ConvertDecimal(zoomZ->text().toStdString()).value();
        // Box and stored distance must agree again after the overflow. A hold that continued must
        // be a whole number of steps below 5: at 4.4 that is 3 ticks, so 500 - 60 hundredths.
        QCOMPARE(f.gv.ZoomZ, value);
        if (releasedOverBox)
            QCOMPARE(zoomZ->text(), QString("5"));
        else
            QCOMPARE(zoomZ->text(), hundredths(500 - 20 * std::llround((5 - value) / 0.2)));
    }
}

// A box that opens during a drag and closes with the mouse button still down:
// the next move goes on with the drag.
void tst_Motion::dragContinuesAfterMessageBox()
{
    // The counterpart of messageDuringAltDrag with the same refused step, except that the mouse
    // stays down, so the drag has to survive the box.
    WithRealBoxes f(axes());
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.releaseOverBox = false;  // the button stays down while OK is pressed with Enter
    auto *fov = f.window.findChild<QLineEdit *>("txtFOV");
    paste(fov, "45");
    paste(fov, "45.3");  // rounds to the bar's 45: stays as typed
    DisplaySurface *surface = f.window.display(f.gv.DrawBuffer);
    const QPoint from = surface->rect().center();
    f.press(surface, Qt::LeftButton, Qt::AltModifier, from);
    // 90 px up: a step of 45 takes 45.3 to about 0.3, which the bar refuses.
    f.moveTo(surface, Qt::AltModifier, from + QPoint(0, -90));
    QVERIFY(runUntil([&] { return !f.texts.isEmpty(); }));
    QVERIFY(runUntil([&] { return !QApplication::activeModalWidget(); }));
    // Makes sure the watcher left the button down, without which the rest of the test would mean
    // nothing.
    QCOMPARE(QGuiApplication::mouseButtons(), Qt::LeftButton);
    QVERIFY(f.window.dragHeld());

    // Still held, Alt let go: a left drag turns in XZ and YZ.
    const Vector4Array before = f.gv.RotatedPoints;
    // Only the 20 pixels left since the refused step count, which makes 10 degrees in X-Z. The 90
    // pixels up were used by that step; counted again they would add 45 degrees in Y-Z.
    f.moveTo(surface, {}, from + QPoint(-20, -90));
    QVERIFY(runUntil([&] { return f.gv.RotatedPoints != before; }, 1000));
    QCOMPARE(f.gv.RotatedPoints, turned(f.gv, {{0, 2, 10}, {1, 2, 0}}));
    QTest::mouseRelease(f.window.windowHandle(), Qt::LeftButton, {}, surface->mapTo(&f.window, from + QPoint(-20, -90)));
    QVERIFY(!f.window.dragHeld());
}

// The test class is declared in a source file, so the moc output has to be included after it for
// its slots to be found and linked.
QTEST_MAIN(tst_Motion)
#include "tst_motion.moc"
