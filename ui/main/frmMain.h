#pragma once
// The main window: the display, the Rotation, Translation, Camera and Render
// panels, the status line, the menus, and the handlers of every control.
// Handlers are named after their control and event (txtFOV_Change,
// tmrMatrix_Timer) and do their work directly on the shared state.

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "geometry/Item.h"
#include "ui/main/MainLayout.h"
#include "geometry/MathProcs.h"
#include "render/Renderer.h"
#include "geometry/RotationPlanes.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QPushButton;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;

namespace quadralis {

class DisplaySurface;
class HoldButton;
class PanelFrame;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(GlobalVariables &gv, QWidget *parent = nullptr);
    ~frmMain() override;

    // The window's side of the logic: modal messages, caption, frames.
    Frontend &frontend();

    // Draws one frame with the Render panel's flags.
    void RenderScene();
    quadralis::RenderFlags renderFlags() const;
    const FrameRenderer &renderer() const { return *renderer_; }
    FrameRenderer &renderer() { return *renderer_; }

    // Every message of the program goes through here: an OK-only box without
    // icon titled "Quadralis", owned by `owner` (a tool window whose button
    // raised it) or else by the main window. While it is open no timer of this
    // window ticks; after it the owner has the keyboard again.
    void showMessage(const std::string &text, QWidget *owner = nullptr);
    // Tests replace the box with a recorder (which may spin an event loop to
    // stand for the modal one).
    using MessagePresenter = std::function<void(const QString &text)>;
    void setMessagePresenter(MessagePresenter presenter);
    // What ending the program does (quit the application by default).
    void setEndProgram(std::function<void()> endProgram);
    // The file dialog of File > Open; returns an empty name when cancelled.
    using OpenFileChooser = std::function<QString()>;
    void setOpenFileChooser(OpenFileChooser chooser);

    void LoadSceneFile(const std::string &path);

    // Runs the Resize rule for an outer size in twips and draws a frame.
    void applyOuterSize(int outerWidthTwips, int outerHeightTwips);
    const MainLayout &layoutTwips() const { return layout_; }
    double dpi() const;

    DisplaySurface *display(int index) const { return Item(picDisp, index); }

    // Drag step from the whole pixel (x0, y0) to the mouse position (x1, y1):
    // half the movement, rounded half to even, applied at the next tick of
    // dragTimer.
    void drag(int x0, int y0, double x1, double y1);

    // Tools menu
    void openSphereCreator();
    void openMatrixTool();
    void openPointsList();

    // True from a press on the display until its release (or a refused zoom entry).
    bool dragHeld() const { return DragHeld; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The window system's frame: moves, state changes and exposes run the
    // Resize rule again when the frame's size has changed since its last run.
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class WindowFrontend;

    // Set-up
    void createDisplay();
    void createRotationFrame();
    void createTranslationFrame();
    void createCameraFrame();
    void createRenderFrame();
    void createMenus();
    void createTimers();
    // The motion timers tick once per frame of the window's screen.
    void paceTimersToScreen();
    void connectHandlers();
    void applyLayout();
    // The client area's designed place on the screen, in pixels.
    QRect designedClientArea() const;
    // The outer size the Resize rule is given now, in twips.
    OuterSize ruleOuterSize() const;
    // Runs the Resize rule again if the frame changed what it is given.
    void followFrame();
    QLabel *addLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                     int height);
    QLineEdit *addTextBox(QWidget *parent, const QString &name, const QString &text, int left, int top,
                          int width, int height);
    QScrollBar *addScrollBar(QWidget *parent, const char *name, int minimum, int maximum, int pageStep,
                             int value, int left, int top, int width, int height);
    HoldButton *addHoldButton(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                              int width, int height);

    // Menu commands
    void mnuFileOpen_Click();
    void mnuFileReload_Click();
    void mnuHelpAbout_Click();
    void toolWindowOpened(QWidget *window);

    // View settings panel
    void txtFOV_Change();
    void hscFOV_Change();
    void txtZoom_Change(int index);
    void txtTrans_Change(int index);
    void chkColorW_Click();
    void chkStereo_Click();
    void chkGradient_Click();
    void hscLineWidth_Change();
    void hscSpeed_Change();
    void hscStereo_Change();
    void setDisplayCursor(const QString &fileName);

    // Press-and-hold motion
    void cmdRotate_MouseDown(int index, int button);
    void cmdRotate_MouseUp(int index, int button);
    void tmrMatrix_Timer();
    void cmdRotReset_Click();
    void cmdTransDown_MouseDown(int index, int button);
    void cmdTransDown_MouseUp(int index, int button);
    void transTimer_Timer();
    void cmdTransReset_Click();
    void cmdZoom_MouseDown(int index, int button);
    void cmdZoom_MouseUp(int index, int button);
    void zoomTimer_Timer();

    // Dragging and the point readout
    void picDisp_MouseDown(int button, int keys, float x, float y);
    void picDisp_MouseMove(int buttons, int keys, float x, float y);
    void picDisp_MouseUp(int button, int keys, float x, float y);
    void dragTimer_Timer();
    // Writes `value - step` into a text box through its change handler;
    // an empty or unconvertible box is left alone.
    void stepTextBox(QLineEdit *box, double step);

    // After a modal message: a hold whose release went to the box ends here;
    // one still down ends at its release, wherever that lands.
    void endHoldsWithoutButtons();

    // Fields of the window used by press-and-hold and dragging.
    int16_t HeldButton = 0;
    int16_t HeldMode = 0;
    Matrix4 StepMatrix;
    bool DragHeld = false;
    int16_t DragLastX = 0;
    int16_t DragLastY = 0;
    int16_t DragStepX = 0;
    int16_t DragStepY = 0;

    GlobalVariables &gv_;
    std::unique_ptr<WindowFrontend> frontend_;
    std::unique_ptr<WindowFrontend> sphereCreatorFrontend_;
    std::unique_ptr<WindowFrontend> matrixToolFrontend_;
    QPointer<QWidget> messageOwner_;  // of the box being shown; none: this window
    MessagePresenter presentMessage_;
    std::function<void()> endProgram_;
    OpenFileChooser chooseOpenFile_;
    MainLayout layout_;
    std::optional<OuterSize> ruleRunFor_;  // the outer size of the Resize rule's last run
    int messageDepth_ = 0;
    bool pacedToWindowScreen_ = false;
    bool fovChangeFromBar_ = false;  // the next txtFOV change comes from hscFOV

    std::array<DisplaySurface *, 2> picDisp{};
    std::unique_ptr<FrameRenderer> renderer_;
    QLabel *lblStatus = nullptr;
    PanelFrame *fraRotation = nullptr;
    PanelFrame *fraTranslation = nullptr;
    PanelFrame *fraCamera = nullptr;
    PanelFrame *fraRender = nullptr;
    std::array<HoldButton *, kRotationPlaneCount> cmdRotate{};
    QPushButton *cmdRotReset = nullptr;
    std::array<HoldButton *, 4> cmdTransDown{};
    std::array<QLineEdit *, 4> txtTrans{};
    QPushButton *cmdTransReset = nullptr;
    QLineEdit *txtFOV = nullptr;
    QScrollBar *hscFOV = nullptr;
    std::array<QLineEdit *, 2> txtZoom{};
    std::array<HoldButton *, 2> cmdZoom{};
    QCheckBox *chkStereo = nullptr;
    QCheckBox *chkGradient = nullptr;
    QCheckBox *chkColorW = nullptr;
    QScrollBar *hscLineWidth = nullptr;
    QScrollBar *hscSpeed = nullptr;
    QScrollBar *hscStereo = nullptr;
    QTimer *dragTimer = nullptr;
    QTimer *tmrMatrix = nullptr;
    QTimer *transTimer = nullptr;
    QTimer *zoomTimer = nullptr;

    QPointer<QWidget> sphereCreator_;
    QPointer<QWidget> matrixTool_;
    QPointer<QWidget> pointsList_;
    std::vector<QPointer<QWidget>> openToolWindows_;  // in the order they were opened
};

}  // namespace quadralis
