// Press-and-hold buttons, dragging over the display and the point readout.
// Each tick of a motion timer (once per screen frame) applies one whole step
// and draws one whole frame.

#include "ui/main/frmMain.h"

#include "geometry/Item.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/GraphicsProcs.h"
#include "ui/main/HoldButton.h"
#include "core/NumberText.h"
#include "geometry/Rounding.h"
#include "geometry/RotationPlanes.h"
#include "core/SceneMotion.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace quadralis {

namespace {

// One row of the drag table: what a step does for a key and button set.
enum class DragAction { None, RotateXZ_YZ, RotateXW_YW, RotateXY, RotateZW, ZoomZ, ZoomW, FieldOfView };

// The key mask is compared as a whole, so a combination such as Shift with Ctrl (3) matches no
// case and does nothing. Without a key, button 1 alone gives the X-Z and Y-Z turns, and any other
// set, both buttons (3) included, gives the X-W and Y-W turns. With a key held, both buttons
// together give None.
DragAction dragActionFor(int keys, int buttons)
{
    switch (keys) {
    case 0:
        if (buttons == 1)
            return DragAction::RotateXZ_YZ;
        return buttons != 0 ? DragAction::RotateXW_YW : DragAction::None;
    case 1:  // Shift
        return buttons == 1 ? DragAction::RotateXY : buttons == 2 ? DragAction::RotateZW : DragAction::None;
    case 2:  // Ctrl
        return buttons == 1 ? DragAction::ZoomZ : buttons == 2 ? DragAction::ZoomW : DragAction::None;
    case 4:  // Alt
        return buttons == 1 ? DragAction::FieldOfView : DragAction::None;
    default:
        return DragAction::None;
    }
}

// The drag's planes, each turned with its lower axis first: rotate all by
// (0, 2, step) in X-Z, (1, 2, step) in Y-Z, and so on.
constexpr RotationPlane kDragXY = LowerAxisFirst(PlaneCaptioned("XY"));
constexpr RotationPlane kDragYZ = LowerAxisFirst(PlaneCaptioned("YZ"));
constexpr RotationPlane kDragXZ = LowerAxisFirst(PlaneCaptioned("XZ"));
constexpr RotationPlane kDragXW = LowerAxisFirst(PlaneCaptioned("XW"));
constexpr RotationPlane kDragYW = LowerAxisFirst(PlaneCaptioned("YW"));
constexpr RotationPlane kDragZW = LowerAxisFirst(PlaneCaptioned("ZW"));

void dragTurn(GlobalVariables &gv, const RotationPlane &plane, double degrees)
{
    RotateAll(gv, plane.first, plane.second, degrees);
}

// Lends the window to UpdatePointReadout for one call: picDisp_MouseMove builds it on the stack,
// and it owns neither the surfaces nor the label.
class WindowReadoutTarget : public ReadoutTarget {
public:
    WindowReadoutTarget(frmMain &window, DisplaySurface *surface0, DisplaySurface *surface1, QLabel *status)
        : window_(window), surfaces_{surface0, surface1}, status_(status)
    {
    }
    void RenderScene() override { window_.RenderScene(); }
    Canvas &Surface(int index) override { return surfaces_[index == 0 ? 0 : 1]->canvas(); }
    void SetStatus(const std::string &text) override { status_->setText(QString::fromStdString(text)); }

private:
    frmMain &window_;
    DisplaySurface *surfaces_[2];
    QLabel *status_;
};

}  // namespace

// Subtracts step from the number in the box, so a caller that wants to add passes a negative step.
// The new value travels through the text: setting it runs the box's change handler, which stores
// it in gv_ and draws. Text that is not a number is left as it is.
void frmMain::stepTextBox(QLineEdit *box, double step)
{
    const std::optional<double> value = ConvertDecimal(box->text().toStdString());
    if (!value)
        return;
    box->setText(QString::fromStdString(GeneralForm(*value - step)));
}

void frmMain::cmdRotate_MouseDown(int index, int button)
{
    if (gv_.Rotating)
        return;
    // Button 1 turns by minus the speed and button 2 by plus the speed: at speed 3, -0.5 * 3 * 2 =
    // -3 and 0.5 * 3 * 2 = 3. The matrix is made once per press, so a speed changed during the
    // hold does not alter the running turn.
    const double angle = (button - 1.5) * gv_.MotionSpeed * 2;
    const RotationPlane &plane = kRotationPlanes[index];
    if (const std::optional<Matrix4> m = MakeRotationMatrix(plane.first, plane.second, angle))
        StepMatrix = *m;
    tmrMatrix->start();
    gv_.Rotating = true;
}

void frmMain::cmdRotate_MouseUp(int, int)
{
    tmrMatrix->stop();
    gv_.Rotating = false;
}

void frmMain::tmrMatrix_Timer()
{
    if (messageDepth_ > 0)
        return;
    TransformAll(gv_, StepMatrix);
    RenderScene();
    gv_.Rotating = false;
}

void frmMain::cmdRotReset_Click()
{
    ResetRotation(gv_);
    RenderScene();
}

void frmMain::cmdTransDown_MouseDown(int index, int button)
{
    HeldButton = static_cast<int16_t>(button);
    HeldMode = static_cast<int16_t>(index);
    transTimer->start();
}

void frmMain::cmdTransDown_MouseUp(int, int)
{
    transTimer->stop();
}

void frmMain::transTimer_Timer()
{
    // HeldMode is shared with the zoom buttons and with the display, which keeps a key mask in it,
    // so it is checked before it picks one of the four boxes.
    if (messageDepth_ > 0 || HeldMode < 0 || HeldMode > 3)
        return;
    // The last factor is 1 for button 1 and -1 for button 2. At speed 10 the step is 0.3 or -0.3;
    // negated below and then subtracted by stepTextBox, it makes button 1 raise the value.
    const double step = hscSpeed->value() * 0.03 * (3 - 2 * HeldButton);
    stepTextBox(Item(txtTrans, HeldMode), -step);
}

void frmMain::cmdTransReset_Click()
{
    for (QLineEdit *box : txtTrans)
        box->setText(QStringLiteral("0"));
}

void frmMain::cmdZoom_MouseDown(int index, int button)
{
    HeldButton = static_cast<int16_t>(button);
    HeldMode = static_cast<int16_t>(index);
    zoomTimer->start();
}

void frmMain::cmdZoom_MouseUp(int, int)
{
    zoomTimer->stop();
}

void frmMain::zoomTimer_Timer()
{
    if (messageDepth_ > 0 || HeldMode < 0 || HeldMode > 1)
        return;
    // Here button 1 lowers the value: at speed 10 whole is -10, stepTextBox is given 1 and the box
    // falls by 1. Button 2 raises it by 1.
    const int whole = hscSpeed->value() * (2 * HeldButton - 3);
    stepTextBox(Item(txtZoom, HeldMode), -(whole * 0.1));
}

void frmMain::picDisp_MouseDown(int button, int keys, float x, float y)
{
    DragHeld = true;
    DragLastX = RoundHalfEvenToInt16(x);
    DragLastY = RoundHalfEvenToInt16(y);
    HeldButton = static_cast<int16_t>(button);
    HeldMode = static_cast<int16_t>(keys);
}

void frmMain::picDisp_MouseMove(int buttons, int keys, float x, float y)
{
    // A release that went to a modal box leaves DragHeld set with no button down.
    if (DragHeld && buttons == 0)
        DragHeld = false;
    const bool moved = x != DragLastX || y != DragLastY;
    // While a step waits for its tick, Rotating holds back further moves and DragLastX and
    // DragLastY stay put, so the next step covers the whole distance moved in the meantime.
    if (moved && DragHeld && !gv_.Rotating) {
        drag(DragLastX, DragLastY, x, y);
        DragLastX = RoundHalfEvenToInt16(x);
        DragLastY = RoundHalfEvenToInt16(y);
        // drag() has only started the timer, so the tick that follows already sees these values. A
        // key pressed or let go in mid-drag therefore changes the action from this step on.
        HeldButton = static_cast<int16_t>(buttons);
        HeldMode = static_cast<int16_t>(keys);
    }
    if (!DragHeld) {
        WindowReadoutTarget target(*this, picDisp[0], picDisp[1], lblStatus);
        UpdatePointReadout(gv_, x, y, target);
    }
}

void frmMain::picDisp_MouseUp(int, int, float, float)
{
    // The drag timer is left running, so a step already measured is still applied after the
    // release.
    DragHeld = false;
}

void frmMain::drag(int x0, int y0, double x1, double y1)
{
    gv_.Rotating = true;
    // Half the distance moved, with ties going to the even number: from 100 to 107 gives -3.5,
    // which becomes -4. Moving right or down gives a negative step.
    DragStepX = RoundHalfEvenToInt16(0.5 * (x0 - x1));
    DragStepY = RoundHalfEvenToInt16(0.5 * (y0 - y1));
    dragTimer->start();
}

void frmMain::dragTimer_Timer()
{
    // Returning before the stop below keeps the timer running, so the step waits until the message
    // box is closed.
    if (messageDepth_ > 0)
        return;
    const DragAction action = dragActionFor(HeldMode, HeldButton);
    switch (action) {
    case DragAction::RotateXZ_YZ:
        dragTurn(gv_, kDragXZ, DragStepX);
        dragTurn(gv_, kDragYZ, DragStepY);
        break;
    case DragAction::RotateXW_YW:
        dragTurn(gv_, kDragXW, DragStepX);
        dragTurn(gv_, kDragYW, DragStepY);
        break;
    case DragAction::RotateXY:
        dragTurn(gv_, kDragXY, DragStepY);
        break;
    case DragAction::RotateZW:
        dragTurn(gv_, kDragZW, DragStepY);
        break;
    case DragAction::ZoomZ:
        // Dragging down by 30 gives DragStepY = -15 and a step of -1, which stepTextBox subtracts,
        // so the zoom value grows by 1.
        stepTextBox(txtZoom[0], DragStepY / 15.0);
        break;
    case DragAction::ZoomW:
        stepTextBox(txtZoom[1], DragStepY / 15.0);
        break;
    case DragAction::FieldOfView:
        // Dragging up by 10 takes 5 off the field of view; txtFOV_Change keeps the result from
        // going below the permitted range.
        stepTextBox(txtFOV, DragStepY);
        break;
    case DragAction::None:
        break;
    }
    if (action != DragAction::None)
        RenderScene();
    // One tick serves one drag step. Clearing Rotating lets the next mouse move measure a new one.
    dragTimer->stop();
    gv_.Rotating = false;
}

}  // namespace quadralis
