#pragma once
// The main window's shell: the display (picDisp(0) and picDisp(1), stacked),
// the status line, the menus, the layout rule and the window's messages. The
// four panels right of the display are widgets of their own (RotationPanel,
// TranslationPanel, CameraPanel, RenderPanel), each with its controls and
// their handlers; the press-and-hold timers and the drag are MotionControl's.

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "core/ViewState.h"
#include "geometry/Item.h"
#include "ui/main/MainLayout.h"
#include "render/Renderer.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace quadralis {

class CameraPanel;
class frmCrossSection;
class DisplaySurface;
class FileCommands;
class ViewCommands;
class MotionControl;
class RenderPanel;
class RotationPanel;
class TranslationPanel;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(GlobalVariables &gv, QWidget *parent = nullptr);
    ~frmMain() override;

    // The window's side of the logic: modal messages, caption, frames.
    Frontend &frontend();

    // Draws one frame of the shared scene in viewState().
    void RenderScene();
    // The view on show: the view parameters and orientation of the shared
    // state with the Render panel's check boxes and pen width, the View
    // menu's projection and stereo mode, and the cross-section window's
    // settings while it is open, read from the controls, which keep them.
    ViewState viewState() const;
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
    // A file of any format the program reads (OpenSceneFile), as File > Open
    // does: one that opens goes first in Open Recent.
    void OpenSceneFile(const std::string &path);
    // Where the cursor files are taken from when the current folder has none.
    void setInstalledDataFolder(const QString &folder);

    // Runs the Resize rule for an outer size in twips and draws a frame.
    void applyOuterSize(int outerWidthTwips, int outerHeightTwips);
    const MainLayout &layoutTwips() const { return layout_; }
    double dpi() const;

    DisplaySurface *display(int index) const { return Item(picDisp, index); }

    // A drag step from (x0, y0) to (x1, y1), as MotionControl::drag.
    void drag(int x0, int y0, double x1, double y1);

    // View menu
    void openCrossSection();

    // Tools menu
    void openSphereCreator();
    void openMatrixTool();
    void openPointsList();

    // True from a press on the display until its release (or a refused zoom entry).
    bool dragHeld() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A file dropped on the window is opened as File > Open opens it.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The window system's frame: moves, state changes and exposes run the
    // Resize rule again when the frame's size has changed since its last run.
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class WindowFrontend;

    // Set-up
    void createDisplay();
    void createPanels();
    void createMenus();
    // The motion timers tick once per frame of the window's screen.
    void paceTimersToScreen();
    void applyLayout();
    // The client area's designed place on the screen, in pixels.
    QRect designedClientArea() const;
    // The outer size the Resize rule is given now, in twips.
    OuterSize ruleOuterSize() const;
    // Runs the Resize rule again if the frame changed what it is given.
    void followFrame();

    // Menu commands
    void mnuFileOpen_Click();
    void mnuFileReload_Click();
    void mnuHelpControls_Click();
    void mnuHelpAbout_Click();
    // Another scene is on show (WindowFrontend::SceneReplaced).
    void sceneReplaced();
    void toolWindowOpened(QWidget *window);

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
    bool pacedToWindowScreen_ = false;

    std::array<DisplaySurface *, 2> picDisp{};
    std::unique_ptr<FrameRenderer> renderer_;
    QLabel *lblStatus = nullptr;
    RotationPanel *fraRotation = nullptr;
    TranslationPanel *fraTranslation = nullptr;
    CameraPanel *fraCamera = nullptr;
    RenderPanel *fraRender = nullptr;
    MotionControl *motion_ = nullptr;
    FileCommands *fileCommands_ = nullptr;
    ViewCommands *viewCommands_ = nullptr;

    QPointer<frmCrossSection> crossSection_;
    QPointer<QWidget> sphereCreator_;
    QPointer<QWidget> matrixTool_;
    QPointer<QWidget> pointsList_;
    QPointer<QWidget> controls_;
    std::vector<QPointer<QWidget>> openToolWindows_;  // in the order they were opened
};

}  // namespace quadralis
