#pragma once
// Motion of the main window: the press-and-hold buttons of the Rotation,
// Translation and Camera panels, dragging over the display, the wheel and the
// keys on the display, and the point readout of a move without a button.
// The four timers (tmrMatrix,
// transTimer, zoomTimer and the one-shot dragTimer) tick once per frame of
// the window's screen; each tick applies one whole step and draws one whole
// frame. Handlers are named after their control and event, and the fields
// the holds and the drag share keep the window's names (HeldButton,
// HeldMode, StepMatrix, DragHeld, ...).

#include "geometry/MathProcs.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <vector>

class QLabel;
class QScreen;
class QTimer;

namespace quadralis {

class CameraPanel;
class DisplaySurface;
class FrameRenderer;
class Frontend;
class HoldButton;
class RenderPanel;
class RotationPanel;
class TranslationPanel;
struct GlobalVariables;

class MotionControl : public QObject {
    Q_OBJECT
public:
    // The controls the holds and the drag listen to, step and read.
    struct Controls {
        const RotationPanel &rotation;
        TranslationPanel &translation;
        CameraPanel &camera;
        const RenderPanel &render;       // the "Speed" bar
        std::array<DisplaySurface *, 2> display;  // picDisp(0), picDisp(1)
        QLabel *status;                  // lblStatus, for the readout
        const FrameRenderer &renderer;   // its worker pool turns the points of a large scene
    };
    MotionControl(GlobalVariables &gv, Frontend &frontend, const Controls &controls, QObject *parent);

    // The timers tick once per frame of `screen` (16 ms without one).
    void paceToScreen(const QScreen *screen);

    // Drag step from the whole pixel (x0, y0) to the mouse position (x1, y1):
    // half of the movement and the carry, rounded half to even, applied at
    // the next tick of dragTimer. The carry keeps the whole pixels a step did
    // not use, so a drag turns by its length whatever the pace of its events.
    void drag(int x0, int y0, double x1, double y1);
    // True from a press on the display until its release (or a refused zoom entry).
    bool dragHeld() const { return DragHeld; }
    // Ends the drag without a release: a refused zoom entry does.
    void endDrag() { DragHeld = false; }
    // Another scene is on show: the readout forgets its marked point.
    void sceneReplaced();

    // A modal box runs a nested event loop in which the timers would go on
    // ticking, and a tick that raises a message would stack boxes without end:
    // while a message is open the timers are stopped and no tick acts.
    // Returns which timers ran, for resumeAfterMessage.
    using RunningTimers = std::array<bool, 4>;
    RunningTimers pauseForMessage();
    // After the message: the timers that ran go on; a hold whose release went
    // to the box ends here, one still down ends at its release, wherever that
    // lands; a drag whose button is still down takes the mouse back.
    void resumeAfterMessage(RunningTimers running);
    // Stops every timer (the window is closing).
    void stop();

private:
    std::array<QTimer *, 4> timers() const { return {dragTimer, tmrMatrix, transTimer, zoomTimer}; }
    void connectHandlers(const Controls &controls);

    // Press-and-hold motion
    void cmdRotate_MouseDown(int index, int button);
    void cmdRotate_MouseUp(int index, int button);
    void tmrMatrix_Timer();
    void cmdTransDown_MouseDown(int index, int button);
    void cmdTransDown_MouseUp(int index, int button);
    void transTimer_Timer();
    void cmdZoom_MouseDown(int index, int button);
    void cmdZoom_MouseUp(int index, int button);
    void zoomTimer_Timer();

    // Dragging and the point readout
    void picDisp_MouseDown(int button, int keys, float x, float y);
    void picDisp_MouseMove(int buttons, int keys, float x, float y);
    void picDisp_MouseUp(int button, int keys, float x, float y);
    void dragTimer_Timer();
    void picDisp_MouseLeave();

    // The wheel and the keys on the display
    void picDisp_Wheel(int keys, int eighths);
    void picDisp_KeyDown(int key, int keys);
    void picDisp_KeyUp(int key);
    void endKeyHold();

    // Fields of the window used by press-and-hold and dragging.
    int16_t HeldButton = 0;
    int16_t HeldMode = 0;
    Matrix4 StepMatrix;
    bool DragHeld = false;
    int16_t DragLastX = 0;
    int16_t DragLastY = 0;
    int16_t DragStepX = 0;
    int16_t DragStepY = 0;
    int16_t DragCarryX = 0;  // whole pixels of movement no step has used yet
    int16_t DragCarryY = 0;
    int wheelEighths_ = 0;   // of a notch not yet acted on
    int wheelKeys_ = 0;      // with which keys
    int heldKey_ = 0;        // the key whose hold runs a timer; 0: none

    GlobalVariables &gv_;
    Frontend &frontend_;
    TranslationPanel &translation_;
    CameraPanel &camera_;
    const RenderPanel &render_;
    const FrameRenderer &renderer_;
    std::array<DisplaySurface *, 2> picDisp;
    QLabel *lblStatus;
    std::vector<HoldButton *> holdButtons_;  // rotate, translate and zoom, in that order
    int messageDepth_ = 0;
    QTimer *dragTimer = nullptr;
    QTimer *tmrMatrix = nullptr;
    QTimer *transTimer = nullptr;
    QTimer *zoomTimer = nullptr;
};

}  // namespace quadralis
