// How the main window's controls explain themselves: a tooltip on every
// button, box and bar (a bar's saying its value, and shown while the value
// changes), and Help > Controls listing every mouse, key and wheel action.

#include "tests/ui/MainWindowFixture.h"
#include "tests/support/ScrollBarThumb.h"
#include "tests/support/TempDir.h"
#include "ui/main/ControlsHelp.h"
#include "ui/main/HoldButton.h"
#include "ui/main/StartupSequence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolTip>
#include <QtTest>

using namespace quadralis;

namespace {

// Drives a real main window with synthesized mouse and key events and reads back its tooltips, the
// tooltip popup and the help window. Each test function builds its own Started, which loads a
// two-point scene through RunStartup, shows the window and asks for activation, so no window is
// shared between tests. The gv inherited from MainWindowFixture tells whether a control has acted
// yet. The popup behind QToolTip is one for the whole application, so the tests that raise it hide
// it again before they end.
struct Started : MainWindowFixture {
    Started()
    {
        RunStartup(*window, gv, {fixtures.write("square.4d", "[1,0,0,1]\r\n[-1,0,0,1]\r\n(1-2)\r\n")}, "/nowhere");
        window->show();
        window->activateWindow();
    }
    QAction *action(const QString &name) const { return find<QAction>(name); }
    FixtureDir fixtures;
};

}  // namespace

class tst_ControlsHelp : public QObject {
    Q_OBJECT
private slots:
    void everyControlHasTooltip();
    void heldButtonsSayWhatEachMouseButtonDoes();
    void barTooltipSaysItsValue_data();
    void barTooltipSaysItsValue();
    void valueShownDuringThumbDrag();
    void helpControlsListsEveryAction();
    void controlsWindowClosesWithMainWindow();
};

void tst_ControlsHelp::everyControlHasTooltip()
{
    Started f;
    QStringList without;
    QWidget *client = f.window->centralWidget();
    // Counted as well as checked: if the searches found nothing, `without` would stay empty and
    // the test would pass. The expected sum is 28, so a control added to the client area has to be
    // added there too.
    int controls = 0;
    // Collects the names instead of failing at the first, so one run reports every control that
    // lacks a tooltip.
    const auto check = [&](QWidget *w) {
        ++controls;
        if (w->toolTip().isEmpty())
            without << w->objectName();
    };
    // QCheckBox derives from QAbstractButton, so this search takes in the check boxes. The search
    // goes through all levels, so controls inside frames are found.
    for (QAbstractButton *w : client->findChildren<QAbstractButton *>())
        check(w);
    for (QLineEdit *w : client->findChildren<QLineEdit *>())
        check(w);
    for (QScrollBar *w : client->findChildren<QScrollBar *>())
        check(w);
    // 6 rotate buttons and Reset, 4 moves, 4 boxes and Reset, the field of
    // view's box and bar, 2 zoom boxes and buttons, 3 check boxes, 3 bars.
    QCOMPARE(controls, 7 + 9 + 6 + 6);
    QVERIFY2(without.isEmpty(), qPrintable("no tooltip: " + without.join(", ")));
}

void tst_ControlsHelp::heldButtonsSayWhatEachMouseButtonDoes()
{
    Started f;
    const QList<HoldButton *> held = f.window->findChildren<HoldButton *>();
    // Six rotate, four move and two zoom buttons. Without the count, an empty list would let the
    // loop below pass.
    QCOMPARE(held.size(), 6 + 4 + 2);
    for (HoldButton *button : held) {
        const QString tip = button->toolTip();
        for (const char *word : {"held", "left", "right", "middle"})
            QVERIFY2(tip.contains(QLatin1String(word)), qPrintable(button->objectName() + ": " + tip));
    }
    // One button of each group ties the index to the words: indices count X, Y, Z, W from 0, so 2
    // is Z for a move.
    QVERIFY(f.find<HoldButton>("cmdRotate(3)")->toolTip().contains("XW plane"));
    QVERIFY(f.find<HoldButton>("cmdTransDown(2)")->toolTip().contains("along Z"));
    QVERIFY(f.find<HoldButton>("cmdZoom(1)")->toolTip().contains("W camera"));
}

void tst_ControlsHelp::barTooltipSaysItsValue_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");  // one step to the right
    // The space that ends each text is part of the check: "Speed: 2 " does not match a bar
    // standing at "Speed: 20 ".
    QTest::newRow("speed") << "hscSpeed" << "Speed: 2 " << "Speed: 3 ";
    QTest::newRow("width") << "hscLineWidth" << "Width: 1 pixel " << "Width: 2 pixels ";
    QTest::newRow("depth") << "hscStereo" << "Depth: 10 " << "Depth: 11 ";
    QTest::newRow("field of view") << "hscFOV" << "Field of view: 90 " << "Field of view: 91 ";
}

void tst_ControlsHelp::barTooltipSaysItsValue()
{
    QFETCH(QString, bar);
    QFETCH(QString, before);
    QFETCH(QString, after);
    Started f;
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto *scroll = f.find<QScrollBar>(bar);
    QVERIFY2(scroll->toolTip().startsWith(before), qPrintable(scroll->toolTip()));
    // No popup may be up beforehand, or its being visible after the key would prove nothing.
    QVERIFY(!QToolTip::isVisible());
    scroll->setFocus();
    QTest::keyClick(scroll, Qt::Key_Right);
    QVERIFY2(scroll->toolTip().startsWith(after), qPrintable(scroll->toolTip()));
    // Shown at once beside the bar, not only when the pointer rests on it.
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), scroll->toolTip());
    // Left up, the popup could still be visible when the next row makes the check above.
    QToolTip::hideText();
}

void tst_ControlsHelp::valueShownDuringThumbDrag()
{
    Started f;
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto *speed = f.find<QScrollBar>("hscSpeed");
    // The style decides where the thumb lies, so its place is asked for. A press beside it would
    // page the bar instead of starting a drag.
    const QRect thumb = ScrollBarThumb(speed);
    QVERIFY(!thumb.isEmpty());
    QTest::mousePress(speed, Qt::LeftButton, {}, thumb.center());
    // Dragged to the far right, not let go: the bar acts only on release, but
    // its value shows already.
    QTest::mouseMove(speed, QPoint(speed->width() - 1, thumb.center().y()));
    // The bar and the scene keep the starting 2 while the thumb is held, so the popup's 20 has to
    // come from the dragged position and not from value().
    QCOMPARE(speed->value(), 2);
    QCOMPARE(f.gv.MotionSpeed, 2.0);
    QVERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().startsWith("Speed: 20 "), qPrintable(QToolTip::text()));
    // Let go at the point of the last move, so that the value taken is the one the popup
    // announced.
    QTest::mouseRelease(speed, Qt::LeftButton, {}, QPoint(speed->width() - 1, thumb.center().y()));
    QCOMPARE(speed->value(), 20);
    QCOMPARE(f.gv.MotionSpeed, 20.0);
    QToolTip::hideText();
}

void tst_ControlsHelp::helpControlsListsEveryAction()
{
    Started f;
    QMenu *help = f.find<QMenu>("mnuHelp");
    QVERIFY(help);
    QStringList captions;
    for (QAction *a : help->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{"&Controls", "&About "}));

    f.action("mnuHelpControls")->trigger();
    // Found through the main window, so the help window has to be its child and keep this object
    // name.
    auto *controls = f.window->findChild<QWidget *>("frmControls");
    QVERIFY(controls && controls->isVisible());
    QVERIFY(!QApplication::activeModalWidget());  // the main window still takes input
    const QString shown = controls->findChild<QTextBrowser *>("txtControls")->toPlainText();
    // Looked for in the plain text, where no markup can split a phrase. The gesture itself is the
    // failure message.
    for (const char *gesture : {"Left drag", "Right or middle drag", "Shift + left drag", "Shift + right drag",
                                "Ctrl + left drag", "Ctrl + right drag", "Alt + left drag", "Moving, no button",
                                "Wheel", "Shift + wheel", "Ctrl + wheel", "Left, Right", "Up, Down",
                                "Shift + Left, Right", "Shift + Up, Down", "+ (or =), -", "Middle button"})
        QVERIFY2(shown.contains(QLatin1String(gesture)), gesture);
    QVERIFY(shown.contains("field of view 5 degrees narrower"));
    QVERIFY(shown.contains("window managers take Alt-drags"));

    // Chosen again, the same window comes to the front.
    f.action("mnuHelpControls")->trigger();
    QCOMPARE(f.window->findChildren<QWidget *>("frmControls").size(), 1);
}

void tst_ControlsHelp::controlsWindowClosesWithMainWindow()
{
    Started f;
    f.action("mnuHelpControls")->trigger();
    // A QPointer turns null when its widget is deleted, so the last check accepts both a deleted
    // and a hidden window without touching freed memory.
    QPointer<QWidget> controls = f.window->findChild<QWidget *>("frmControls");
    QVERIFY(controls);
    f.window->close();
    QCOMPARE(f.programEnds, 1);
    QVERIFY(!controls || !controls->isVisible());
}

QTEST_MAIN(tst_ControlsHelp)
#include "tst_controls_help.moc"
