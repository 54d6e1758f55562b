#include "ui/main/MotionControl.h"

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "geometry/Item.h"
#include "geometry/Rounding.h"
#include "geometry/RotationPlanes.h"
#include "render/Renderer.h"
#include "render/SceneTurn.h"
#include "ui/main/CameraPanel.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/FramePacing.h"
#include "ui/main/GraphicsProcs.h"
#include "ui/main/HoldButton.h"
#include "ui/main/RenderPanel.h"
#include "ui/main/RotationPanel.h"
#include "ui/main/TranslationPanel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <optional>

namespace quadralis {

namespace {

// One row of the drag table: what a step does for a key and button set.
enum class DragAction { None, RotateXZ_YZ, RotateXW_YW, RotateXY, RotateZW, ZoomZ, ZoomW, FieldOfView };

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

// What a key held on the display steps, once a tick of the motion timers:
// an arrow turns the way a drag in its direction turns (Shift: the W planes)
// by the "Speed" in degrees; + and - step the Z distance as the left and the
// right button held on its "Z\u00FCm" do.
struct KeyTurn {
    int key;
    int keys;  // 0 or Shift (1)
    RotationPlane plane;
    int sense;
};
constexpr KeyTurn kKeyTurns[] = {
    {Qt::Key_Left, 0, kDragXZ, +1},  {Qt::Key_Right, 0, kDragXZ, -1}, {Qt::Key_Up, 0, kDragYZ, +1},
    {Qt::Key_Down, 0, kDragYZ, -1},  {Qt::Key_Left, 1, kDragXW, +1},  {Qt::Key_Right, 1, kDragXW, -1},
    {Qt::Key_Up, 1, kDragYW, +1},    {Qt::Key_Down, 1, kDragYW, -1},
};
struct KeyZoom {
    int key;
    int button;  // as on cmdZoom(0): 1 closer, 2 farther
};
constexpr KeyZoom kKeyZooms[] = {{Qt::Key_Plus, 1}, {Qt::Key_Equal, 1}, {Qt::Key_Minus, 2}};

// What a notch of the wheel over the display does, by the keys held: the Z
// distance one unit, as a 30-pixel Ctrl-drag; with Shift the W distance; with
// Ctrl the field of view by 5 degrees (turning away from the user brings the
// camera closer and narrows the view, as dragging up does).
enum class WheelTarget { ZoomZ, ZoomW, FieldOfView };
struct WheelStep {
    int keys;
    WheelTarget target;
    double perNotch;
};
constexpr WheelStep kWheelSteps[] = {
    {0, WheelTarget::ZoomZ, 1}, {1, WheelTarget::ZoomW, 1}, {2, WheelTarget::FieldOfView, 5}};
constexpr int kEighthsPerNotch = 120;

// RotateAll with the points turned on the renderer's threads.
void dragTurn(const FrameRenderer &renderer, GlobalVariables &gv, const RotationPlane &plane, double degrees)
{
    if (const std::optional<Matrix4> m = MakeRotationMatrix(plane.first, plane.second, degrees))
        TransformAllOn(renderer.workerPool(), gv, *m);
}

class WindowReadoutTarget : public ReadoutTarget {
public:
    WindowReadoutTarget(Frontend &frontend, DisplaySurface *surface0, DisplaySurface *surface1, QLabel *status)
        : frontend_(frontend), surfaces_{surface0, surface1}, status_(status)
    {
    }
    void RenderScene() override { frontend_.RenderScene(); }
    Canvas &Surface(int index) override { return surfaces_[index == 0 ? 0 : 1]->canvas(); }
    void SetStatus(const std::string &text) override { status_->setText(QString::fromStdString(text)); }

private:
    Frontend &frontend_;
    DisplaySurface *surfaces_[2];
    QLabel *status_;
};

}  // namespace

MotionControl::MotionControl(GlobalVariables &gv, Frontend &frontend, const Controls &controls, QObject *parent)
    : QObject(parent),
      gv_(gv),
      frontend_(frontend),
      translation_(controls.translation),
      camera_(controls.camera),
      render_(controls.render),
      renderer_(controls.renderer),
      picDisp(controls.display),
      lblStatus(controls.status)
{
    auto addTimer = [this](const char *name, bool singleShot) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(singleShot);
        return timer;
    };
    dragTimer = addTimer("dragTimer", false);
    tmrMatrix = addTimer("tmrMatrix", false);
    transTimer = addTimer("transTimer", false);
    zoomTimer = addTimer("zoomTimer", false);
    const auto serve = [this](const auto &buttons) {
        holdButtons_.insert(holdButtons_.end(), buttons.begin(), buttons.end());
    };
    serve(controls.rotation.rotateButtons());
    serve(controls.translation.moveButtons());
    serve(controls.camera.zoomButtons());
    connectHandlers(controls);
}

void MotionControl::connectHandlers(const Controls &controls)
{
    for (int i = 0; i < 2; ++i) {
        HoldButton *button = Item(controls.camera.zoomButtons(), i);
        connect(button, &HoldButton::mouseDown, this, [this, i](int b) { cmdZoom_MouseDown(i, b); });
        connect(button, &HoldButton::mouseUp, this, [this, i](int b) { cmdZoom_MouseUp(i, b); });
    }
    for (int i = 0; i < 4; ++i) {
        HoldButton *button = Item(controls.translation.moveButtons(), i);
        connect(button, &HoldButton::mouseDown, this, [this, i](int b) { cmdTransDown_MouseDown(i, b); });
        connect(button, &HoldButton::mouseUp, this, [this, i](int b) { cmdTransDown_MouseUp(i, b); });
    }
    for (int i = 0; i < kRotationPlaneCount; ++i) {
        HoldButton *button = Item(controls.rotation.rotateButtons(), i);
        connect(button, &HoldButton::mouseDown, this, [this, i](int b) { cmdRotate_MouseDown(i, b); });
        connect(button, &HoldButton::mouseUp, this, [this, i](int b) { cmdRotate_MouseUp(i, b); });
    }
    connect(tmrMatrix, &QTimer::timeout, this, &MotionControl::tmrMatrix_Timer);
    connect(transTimer, &QTimer::timeout, this, &MotionControl::transTimer_Timer);
    connect(zoomTimer, &QTimer::timeout, this, &MotionControl::zoomTimer_Timer);
    connect(dragTimer, &QTimer::timeout, this, &MotionControl::dragTimer_Timer);
    for (DisplaySurface *surface : picDisp) {
        connect(surface, &DisplaySurface::mouseDown, this, &MotionControl::picDisp_MouseDown);
        connect(surface, &DisplaySurface::mouseMove, this, &MotionControl::picDisp_MouseMove);
        connect(surface, &DisplaySurface::mouseUp, this, &MotionControl::picDisp_MouseUp);
        connect(surface, &DisplaySurface::wheelTurned, this, &MotionControl::picDisp_Wheel);
        connect(surface, &DisplaySurface::keyDown, this, &MotionControl::picDisp_KeyDown);
        connect(surface, &DisplaySurface::keyUp, this, &MotionControl::picDisp_KeyUp);
        // Queued: when the front surface changes under the pointer, the one
        // behind is left and the front one entered in the same event.
        connect(surface, &DisplaySurface::mouseLeft, this, &MotionControl::picDisp_MouseLeave, Qt::QueuedConnection);
        connect(surface, &DisplaySurface::keyboardLeft, this, [this] {
            if (!picDisp[0]->hasFocus() && !picDisp[1]->hasFocus())
                endKeyHold();
        });
    }
}

void MotionControl::paceToScreen(const QScreen *screen)
{
    const int interval = MotionTickInterval(screen ? screen->refreshRate() : 0);
    for (QTimer *timer : timers())
        timer->setInterval(interval);
}

MotionControl::RunningTimers MotionControl::pauseForMessage()
{
    const std::array<QTimer *, 4> all = timers();
    RunningTimers running{};
    for (size_t i = 0; i < all.size(); ++i) {
        running[i] = all[i]->isActive();
        all[i]->stop();
    }
    ++messageDepth_;
    return running;
}

void MotionControl::resumeAfterMessage(RunningTimers running)
{
    --messageDepth_;
    const std::array<QTimer *, 4> all = timers();
    for (size_t i = 0; i < all.size(); ++i) {
        if (running[i])
            all[i]->start();
    }
    for (HoldButton *button : holdButtons_)
        button->endHoldAfterModal();
    // A key's release that went to the box is not known here: its hold ends.
    endKeyHold();
    // The box took the display's implicit mouse grab: a drag whose button is
    // still down takes it back, so the next move goes on with the drag.
    if (DragHeld && QGuiApplication::mouseButtons() != Qt::NoButton)
        Item(picDisp, gv_.DrawBuffer)->grabMouse();
}

void MotionControl::stop()
{
    for (QTimer *timer : timers())
        timer->stop();
}

void MotionControl::cmdRotate_MouseDown(int index, int button)
{
    if (gv_.Rotating)
        return;
    const double angle = (button - 1.5) * gv_.MotionSpeed * 2;
    const RotationPlane &plane = kRotationPlanes[index];
    if (const std::optional<Matrix4> m = MakeRotationMatrix(plane.first, plane.second, angle))
        StepMatrix = *m;
    tmrMatrix->start();
    gv_.Rotating = true;
}

void MotionControl::cmdRotate_MouseUp(int, int)
{
    tmrMatrix->stop();
    gv_.Rotating = false;
}

void MotionControl::tmrMatrix_Timer()
{
    if (messageDepth_ > 0)
        return;
    TransformAllOn(renderer_.workerPool(), gv_, StepMatrix);
    frontend_.RenderScene();
    gv_.Rotating = false;
}

void MotionControl::cmdTransDown_MouseDown(int index, int button)
{
    HeldButton = static_cast<int16_t>(button);
    HeldMode = static_cast<int16_t>(index);
    transTimer->start();
}

void MotionControl::cmdTransDown_MouseUp(int, int)
{
    transTimer->stop();
}

void MotionControl::transTimer_Timer()
{
    if (messageDepth_ > 0 || HeldMode < 0 || HeldMode > 3)
        return;
    const double step = render_.speed() * 0.03 * (3 - 2 * HeldButton);
    translation_.stepTranslation(HeldMode, -step);
}

void MotionControl::cmdZoom_MouseDown(int index, int button)
{
    HeldButton = static_cast<int16_t>(button);
    HeldMode = static_cast<int16_t>(index);
    zoomTimer->start();
}

void MotionControl::cmdZoom_MouseUp(int, int)
{
    zoomTimer->stop();
}

void MotionControl::zoomTimer_Timer()
{
    if (messageDepth_ > 0 || HeldMode < 0 || HeldMode > 1)
        return;
    const int whole = render_.speed() * (2 * HeldButton - 3);
    camera_.stepZoom(HeldMode, -(whole * 0.1));
}

void MotionControl::picDisp_MouseDown(int button, int keys, float x, float y)
{
    DragHeld = true;
    DragCarryX = 0;
    DragCarryY = 0;
    DragLastX = RoundHalfEvenToInt16(x);
    DragLastY = RoundHalfEvenToInt16(y);
    HeldButton = static_cast<int16_t>(button);
    HeldMode = static_cast<int16_t>(keys);
}

void MotionControl::picDisp_MouseMove(int buttons, int keys, float x, float y)
{
    // A release that went to a modal box leaves DragHeld set with no button down.
    if (DragHeld && buttons == 0)
        DragHeld = false;
    const bool moved = x != DragLastX || y != DragLastY;
    if (moved && DragHeld && !gv_.Rotating) {
        drag(DragLastX, DragLastY, x, y);
        DragLastX = RoundHalfEvenToInt16(x);
        DragLastY = RoundHalfEvenToInt16(y);
        HeldButton = static_cast<int16_t>(buttons);
        HeldMode = static_cast<int16_t>(keys);
    }
    if (!DragHeld) {
        WindowReadoutTarget target(frontend_, picDisp[0], picDisp[1], lblStatus);
        UpdatePointReadout(gv_, x, y, target);
    }
}

void MotionControl::picDisp_MouseUp(int, int, float, float)
{
    DragHeld = false;
}

namespace {
// One axis of a drag step: half of the carry and the movement from the
// whole pixel `from` to `to`, rounded half to even. The carry keeps what the
// step did not use, counted to the whole pixel the next step starts from.
int16_t dragStep(int16_t &carry, int from, double to)
{
    const int16_t step = RoundHalfEvenToInt16(0.5 * (carry + (from - to)));
    carry = RoundHalfEvenToInt16(carry + (from - RoundHalfEven(to)) - 2.0 * step);
    return step;
}
}  // namespace

void MotionControl::drag(int x0, int y0, double x1, double y1)
{
    gv_.Rotating = true;
    DragStepX = dragStep(DragCarryX, x0, x1);
    DragStepY = dragStep(DragCarryY, y0, y1);
    dragTimer->start();
}

void MotionControl::dragTimer_Timer()
{
    if (messageDepth_ > 0)
        return;
    const DragAction action = dragActionFor(HeldMode, HeldButton);
    switch (action) {
    case DragAction::RotateXZ_YZ:
        dragTurn(renderer_, gv_, kDragXZ, DragStepX);
        dragTurn(renderer_, gv_, kDragYZ, DragStepY);
        break;
    case DragAction::RotateXW_YW:
        dragTurn(renderer_, gv_, kDragXW, DragStepX);
        dragTurn(renderer_, gv_, kDragYW, DragStepY);
        break;
    case DragAction::RotateXY:
        dragTurn(renderer_, gv_, kDragXY, DragStepY);
        break;
    case DragAction::RotateZW:
        dragTurn(renderer_, gv_, kDragZW, DragStepY);
        break;
    case DragAction::ZoomZ:
        camera_.stepZoom(0, DragStepY / 15.0);
        break;
    case DragAction::ZoomW:
        camera_.stepZoom(1, DragStepY / 15.0);
        break;
    case DragAction::FieldOfView:
        camera_.stepFieldOfView(DragStepY);
        break;
    case DragAction::None:
        break;
    }
    if (action != DragAction::None)
        frontend_.RenderScene();
    dragTimer->stop();
    gv_.Rotating = false;
}

void MotionControl::picDisp_MouseLeave()
{
    if (picDisp[0]->underMouse() || picDisp[1]->underMouse())
        return;  // from one surface to the other
    WindowReadoutTarget target(frontend_, picDisp[0], picDisp[1], lblStatus);
    ForgetPointReadout(gv_, target, true);
}

void MotionControl::sceneReplaced()
{
    WindowReadoutTarget target(frontend_, picDisp[0], picDisp[1], lblStatus);
    ForgetPointReadout(gv_, target, false);
}

void MotionControl::picDisp_Wheel(int keys, int eighths)
{
    if (keys != wheelKeys_) {
        wheelKeys_ = keys;
        wheelEighths_ = 0;
    }
    // A fine wheel reports parts of a notch: they add up to whole ones.
    wheelEighths_ += eighths;
    const int notches = wheelEighths_ / kEighthsPerNotch;
    wheelEighths_ -= notches * kEighthsPerNotch;
    if (notches == 0)
        return;
    for (const WheelStep &row : kWheelSteps) {
        if (row.keys != keys)
            continue;
        const double step = notches * row.perNotch;
        switch (row.target) {
        case WheelTarget::ZoomZ: camera_.stepZoom(0, step); break;
        case WheelTarget::ZoomW: camera_.stepZoom(1, step); break;
        case WheelTarget::FieldOfView: camera_.stepFieldOfView(step); break;
        }
    }
}

void MotionControl::picDisp_KeyDown(int key, int keys)
{
    for (const KeyTurn &row : kKeyTurns) {
        if (row.key != key || row.keys != keys)
            continue;
        if (gv_.Rotating)  // as a rotate press is ignored
            return;
        const double angle = row.sense * gv_.MotionSpeed;
        if (const std::optional<Matrix4> m = MakeRotationMatrix(row.plane.first, row.plane.second, angle))
            StepMatrix = *m;
        endKeyHold();
        heldKey_ = key;
        tmrMatrix->start();
        gv_.Rotating = true;
        return;
    }
    for (const KeyZoom &row : kKeyZooms) {
        if (row.key != key)
            continue;
        endKeyHold();
        HeldButton = static_cast<int16_t>(row.button);
        HeldMode = 0;
        heldKey_ = key;
        zoomTimer->start();
        return;
    }
}

void MotionControl::picDisp_KeyUp(int key)
{
    if (key == heldKey_)
        endKeyHold();
}

void MotionControl::endKeyHold()
{
    if (heldKey_ == 0)
        return;
    const bool zoomKey = std::any_of(std::begin(kKeyZooms), std::end(kKeyZooms),
                                     [this](const KeyZoom &row) { return row.key == heldKey_; });
    heldKey_ = 0;
    if (zoomKey) {
        zoomTimer->stop();
    } else {
        tmrMatrix->stop();
        gv_.Rotating = false;
    }
}

}  // namespace quadralis
