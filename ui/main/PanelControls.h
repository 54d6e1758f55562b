#pragma once
// The controls of the main window's panels, each made at its place in twips
// and owned by the widget that holds it, and the one way a motion step writes
// a new value into a text box.

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace quadralis {

class HoldButton;

QLabel *AddLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height,
                 double dpi);
QLineEdit *AddTextBox(QWidget *parent, const QString &name, const QString &text, int left, int top, int width,
                      int height, double dpi);
// A horizontal bar acting on its value change only (not during a thumb drag),
// Right and wheel-up raising it, reached by Tab.
QScrollBar *AddScrollBar(QWidget *parent, const char *name, int minimum, int maximum, int pageStep, int value,
                         int left, int top, int width, int height, double dpi);
// A press-and-hold button; it never takes the keyboard.
HoldButton *AddHoldButton(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                          int width, int height, double dpi);

// The twip sizes were laid out for a narrow bitmap font. Where the font shown
// is wider, a caption of `frame` shrinks a little rather than hide under the
// control that stands to its right.
void FitCaptions(QWidget *frame);

// Keeps the bar's tooltip saying its value (`describe` makes the text, e.g.
// "Speed: 2 ..."), and shows that tooltip beside the bar at once while the user
// changes it: during a thumb drag (before the value changes), on a click or a key.
void ShowBarValue(QScrollBar *bar, std::function<QString(int value)> describe);

// Writes `value - step` into a text box through its change handler; an empty
// or unconvertible box is left alone.
void StepTextBox(QLineEdit *box, double step);

}  // namespace quadralis
