#include "ui/main/frmMain.h"

#include "geometry/Item.h"
#include "formats/SceneOpen.h"
#include "scene/SceneLoader.h"
#include "ui/main/CameraPanel.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/FileCommands.h"
#include "ui/main/ViewCommands.h"
#include "ui/main/MotionControl.h"
#include "ui/main/PanelControls.h"
#include "ui/main/ProgramIcon.h"
#include "ui/main/RenderPanel.h"
#include "ui/main/RotationPanel.h"
#include "ui/main/SettingsStore.h"
#include "ui/main/TranslationPanel.h"
#include "ui/main/Twips.h"
#include "ui/main/frmAbout.h"
#include "ui/main/frmControls.h"
#include "ui/tools/frmMatrix.h"
#include "ui/tools/frmShowPoints.h"
#include "ui/tools/frmCrossSection.h"
#include "ui/tools/frmSphereCreator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

namespace quadralis {

// The logic's way to the window. Each tool window gets one of its own, so that
// a message its buttons raise belongs to it, not to the main window.
class frmMain::WindowFrontend : public Frontend {
public:
    explicit WindowFrontend(frmMain &window) : window_(window) {}
    void setMessageOwner(QWidget *owner) { owner_ = owner; }
    void ShowMessage(const std::string &text) override { window_.showMessage(text, owner_); }
    void SetCaption(const std::string &caption) override
    {
        window_.setWindowTitle(QString::fromStdString(caption));
    }
    void RenderScene() override { window_.RenderScene(); }
    void SceneReplaced() override { window_.sceneReplaced(); }

private:
    frmMain &window_;
    QPointer<QWidget> owner_;  // none: the main window
};

namespace {

// The look of every message of the program: OK only, no icon, the program's title.
void showMessageBox(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quadralis"), text, QMessageBox::Ok, owner);
    box.exec();
}

// Shows an open tool window again; returns false when there is none.
bool bringToFront(QWidget *window)
{
    if (!window)
        return false;
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

// "Scenes (*.4d *.off ...);;4D Files (*.4d);;4OFF files (*.off *.4off);;...;;All files (*)".
QString openDialogFilters()
{
    QStringList filters;
    for (const SceneFileKind &kind : OpenableSceneKinds()) {
        QStringList patterns;
        for (const std::string &pattern : kind.patterns)
            patterns << QString::fromStdString(pattern);
        filters << QStringLiteral("%1 (%2)").arg(QString::fromStdString(kind.description), patterns.join(' '));
    }
    return filters.join(QStringLiteral(";;"));
}

QString chooseSceneFile(QWidget *owner)
{
    return QFileDialog::getOpenFileName(owner, QString(), QString(), openDialogFilters());
}
}  // namespace

frmMain::frmMain(GlobalVariables &gv, QWidget *parent)
    : QMainWindow(parent),
      gv_(gv),
      frontend_(std::make_unique<WindowFrontend>(*this)),
      presentMessage_([this](const QString &text) { showMessageBox(messageOwner_ ? messageOwner_.data() : this, text); }),
      endProgram_([] { QCoreApplication::quit(); }),
      chooseOpenFile_([this] { return chooseSceneFile(this); })
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quadralis"));
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    setCentralWidget(new QWidget(this));
    centralWidget()->setObjectName(QStringLiteral("clientArea"));
    // The panels are laid out in twips for an 8-point sans serif.
    QFont panelFont = font();
    panelFont.setPointSizeF(8);
    centralWidget()->setFont(panelFont);

    createDisplay();
    createPanels();
    createMenus();
    motion_ = new MotionControl(gv_, *frontend_,
                                {*fraRotation, *fraTranslation, *fraCamera, *fraRender, picDisp, lblStatus, *renderer_}, this);
    connect(fraCamera, &CameraPanel::zoomTextRefused, motion_, &MotionControl::endDrag);
    paceTimersToScreen();

    // The window's geometry without its frame (the menu bar above the client
    // area), so that the window system draws the frame around it where it
    // stands: X11 window managers keep such a window in place (static gravity)
    // rather than putting the frame's corner there, as move() would ask.
    setGeometry(designedClientArea().adjusted(0, -menuBar()->sizeHint().height(), 0, 0));
    applyLayout();
}

frmMain::~frmMain() = default;

Frontend &frmMain::frontend()
{
    return *frontend_;
}

double frmMain::dpi() const
{
    return LogicalDpi(*this);
}

QRect frmMain::designedClientArea() const
{
    // 9750 x 7905 twips with its top-left corner at 555, 1125 on the screen.
    return TwipsRect(555, 1125, 9750, 7905, dpi());
}

void frmMain::createDisplay()
{
    for (int i = 0; i < 2; ++i) {
        auto *surface = new DisplaySurface(centralWidget());
        surface->setObjectName(QStringLiteral("picDisp(%1)").arg(i));
        // The keyboard turns the scene on the display: a click gives it to
        // either surface, Tab to picDisp(1) alone (one stop for the display).
        surface->setFocusPolicy(i == 1 ? Qt::StrongFocus : Qt::ClickFocus);
        Item(picDisp, i) = surface;
    }
    renderer_ = std::make_unique<FrameRenderer>(picDisp[0]->canvas(), picDisp[1]->canvas());

    lblStatus = AddLabel(centralWidget(), "lblStatus", QString(), 0, 7560, 9735, 375, dpi());
    lblStatus->setAutoFillBackground(true);
    QPalette palette = lblStatus->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(255, 0, 255));
    lblStatus->setPalette(palette);
    QFont font(QStringLiteral("MS Sans Serif"), 12, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);  // where that family is missing
    lblStatus->setFont(font);
}

void frmMain::createPanels()
{
    fraRotation = new RotationPanel(gv_, *frontend_, dpi(), centralWidget());
    fraTranslation = new TranslationPanel(gv_, *frontend_, dpi(), centralWidget());
    fraCamera = new CameraPanel(gv_, *frontend_, dpi(), centralWidget());
    fraRender = new RenderPanel(gv_, *frontend_, picDisp, dpi(), centralWidget());
}

void frmMain::createMenus()
{
    auto addItem = [this](QMenu *menu, const char *name, const QString &caption, auto handler) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addItem(file, "mnuFileOpen", QStringLiteral("&Open..."), &frmMain::mnuFileOpen_Click);
    addItem(file, "mnuFileReload", QStringLiteral("&Reload"), &frmMain::mnuFileReload_Click);
    fileCommands_ = new FileCommands(gv_, *frontend_, *this);
    fileCommands_->addMenuItems(file);
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar1"));
    addItem(file, "mnuFileExit", QStringLiteral("E&xit"), &frmMain::close);

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    addItem(view, "mnuViewRefresh", QStringLiteral("&Refresh"), &frmMain::RenderScene);
    viewCommands_ = new ViewCommands(gv_, *frontend_, *this, {*fraRotation, *fraTranslation, *fraCamera, *fraRender});
    viewCommands_->addMenuItems(view);
    view->addSeparator()->setObjectName(QStringLiteral("mnuViewBar2"));
    addItem(view, "mnuViewCrossSection", QStringLiteral("Cross-Sectio&n..."), &frmMain::openCrossSection);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    addItem(tools, "mnuToolsSphere", QStringLiteral("Sphere Creator"), &frmMain::openSphereCreator);
    QMenu *math = tools->addMenu(QStringLiteral("Math Routines"));
    math->setObjectName(QStringLiteral("mnuMR"));
    addItem(math, "mnuMatrixOps", QStringLiteral("Matrix Operations"), &frmMain::openMatrixTool);
    addItem(math, "mnuShowPoints", QStringLiteral("Show Points"), &frmMain::openPointsList);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(help, "mnuHelpControls", QStringLiteral("&Controls"), &frmMain::mnuHelpControls_Click);
    addItem(help, "mnuHelpAbout", QStringLiteral("&About "), &frmMain::mnuHelpAbout_Click);
}

void frmMain::paceTimersToScreen()
{
    motion_->paceToScreen(screen());
}

void frmMain::applyLayout()
{
    for (DisplaySurface *surface : picDisp)
        surface->setGeometry(TwipsRect(0, 0, layout_.displayWidth, layout_.displayHeight, dpi()));
    const std::array<PanelFrame *, 4> panels{fraRotation, fraTranslation, fraCamera, fraRender};
    for (PanelFrame *frame : panels) {
        QRect g = frame->geometry();
        g.moveLeft(TwipsToPixels(layout_.framesLeft, dpi()));
        frame->setGeometry(g);
    }
    lblStatus->setGeometry(TwipsRect(0, layout_.statusTop, layout_.statusWidth, kStatusHeight, dpi()));
}

ViewState frmMain::viewState() const
{
    ViewState view = ViewOf(gv_);
    view.Stereo = fraRender->stereoChecked();
    view.Gradient = fraRender->gradientChecked();
    view.ColorW = fraRender->colorWChecked();
    view.PenWidth = fraRender->lineWidth();
    if (viewCommands_) {  // the menu is made after the first frames were asked for
        view.ProjectionKind = viewCommands_->projection();
        view.StereoKind = viewCommands_->stereoMode();
    }
    if (crossSection_)
        view.Section = crossSection_->section();
    return view;
}

void frmMain::RenderScene()
{
    renderer_->RenderScene(gv_, viewState());
}

void frmMain::setMessagePresenter(MessagePresenter presenter)
{
    presentMessage_ = std::move(presenter);
}

void frmMain::setEndProgram(std::function<void()> endProgram)
{
    endProgram_ = std::move(endProgram);
}

void frmMain::setOpenFileChooser(OpenFileChooser chooser)
{
    chooseOpenFile_ = std::move(chooser);
}

void frmMain::showMessage(const std::string &text, QWidget *owner)
{
    const MotionControl::RunningTimers running = motion_->pauseForMessage();
    const QPointer<QWidget> outerOwner = messageOwner_;
    messageOwner_ = owner;
    presentMessage_(QString::fromStdString(text));
    messageOwner_ = outerOwner;
    if (owner) {  // the keyboard goes back to the tool whose button raised the message
        owner->raise();
        owner->activateWindow();
    }
    motion_->resumeAfterMessage(running);
}

bool frmMain::dragHeld() const
{
    return motion_->dragHeld();
}

void frmMain::drag(int x0, int y0, double x1, double y1)
{
    motion_->drag(x0, y0, x1, y1);
}

void frmMain::LoadSceneFile(const std::string &path)
{
    quadralis::LoadSceneFile(gv_, path, *frontend_);
}

void frmMain::OpenSceneFile(const std::string &path)
{
    fileCommands_->open(path);
}

void frmMain::setInstalledDataFolder(const QString &folder)
{
    fraRender->setCursorFallbackFolder(folder);
}

void frmMain::showEvent(QShowEvent *event)
{
    // The window handle exists from the first show: from then on the timers
    // follow the screen the window is moved to.
    if (!pacedToWindowScreen_ && windowHandle()) {
        connect(windowHandle(), &QWindow::screenChanged, this, &frmMain::paceTimersToScreen);
        pacedToWindowScreen_ = true;
        paceTimersToScreen();
        // An expose follows the mapping, by which time the window has its frame.
        windowHandle()->installEventFilter(this);
    }
    // Load: picDisp(0) takes the size of picDisp(1).
    picDisp[0]->resize(picDisp[1]->size());
    QMainWindow::showEvent(event);
}

void frmMain::applyOuterSize(int outerWidthTwips, int outerHeightTwips)
{
    ruleRunFor_ = OuterSize{outerWidthTwips, outerHeightTwips};
    layout_ = ResizeMainLayout(layout_, outerWidthTwips, outerHeightTwips);
    applyLayout();
    RenderScene();
}

OuterSize frmMain::ruleOuterSize() const
{
    const double d = dpi();
    const auto twips = [d](QSize s) { return OuterSize{PixelsToTwips(s.width(), d), PixelsToTwips(s.height(), d)}; };
    return ResizeRuleOuterSize(twips(frameGeometry().size()), twips(centralWidget()->size()));
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    const OuterSize outer = ruleOuterSize();
    applyOuterSize(outer.width, outer.height);
}

void frmMain::followFrame()
{
    if (!isVisible())
        return;
    // The first Resize may have run before the window system added the frame,
    // and a frame can change without a resize (a new state, a new decoration).
    const OuterSize outer = ruleOuterSize();
    if (ruleRunFor_ && outer != *ruleRunFor_)
        applyOuterSize(outer.width, outer.height);
}

void frmMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    followFrame();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        followFrame();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        followFrame();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Unload: the tool windows go first, the most recently opened first.
    for (auto it = openToolWindows_.rbegin(); it != openToolWindows_.rend(); ++it) {
        if (*it)
            (*it)->close();
    }
    openToolWindows_.clear();
    if (!isMinimized()) {
        const double d = dpi();
        const QRect outer = frameGeometry();
        // Where the settings file is no file, nothing is stored and the program still ends.
        StoreUserSettings(QStringLiteral("Settings"),
                          {{QStringLiteral("MainLeft"), QString::number(PixelsToTwips(outer.left(), d))},
                           {QStringLiteral("MainTop"), QString::number(PixelsToTwips(outer.top(), d))},
                           {QStringLiteral("MainWidth"), QString::number(PixelsToTwips(outer.width(), d))},
                           {QStringLiteral("MainHeight"), QString::number(PixelsToTwips(outer.height(), d))}});
    }
    motion_->stop();
    fileCommands_->stopAnimation();
    event->accept();
    endProgram_();
}

void frmMain::mnuFileOpen_Click()
{
    const QString chosen = chooseOpenFile_();
    if (chosen.isEmpty())
        return;
    OpenSceneFile(QFile::encodeName(chosen).toStdString());
}

void frmMain::mnuFileReload_Click()
{
    // After a generated scene with no file loaded before it there is no file to load.
    if (gv_.FileLoaded && !gv_.CurrentFile.empty())
        OpenSceneFile(gv_.CurrentFile);
}

void frmMain::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile())
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    // The first of several files: a window shows one scene.
    OpenSceneFile(QFile::encodeName(urls.front().toLocalFile()).toStdString());
}

void frmMain::sceneReplaced()
{
    motion_->sceneReplaced();
    viewCommands_->updateItems();
    if (crossSection_)
        crossSection_->sceneReplaced();
}

void frmMain::mnuHelpControls_Click()
{
    if (bringToFront(controls_))
        return;
    controls_ = new frmControls(this);
    toolWindowOpened(controls_);
}

void frmMain::mnuHelpAbout_Click()
{
    frmAbout about(this);
    about.exec();
}

void frmMain::toolWindowOpened(QWidget *window)
{
    openToolWindows_.erase(std::remove_if(openToolWindows_.begin(), openToolWindows_.end(),
                                          [](const QPointer<QWidget> &w) { return w.isNull(); }),
                           openToolWindows_.end());
    openToolWindows_.push_back(window);
    window->show();
}

void frmMain::openCrossSection()
{
    if (bringToFront(crossSection_))
        return;
    crossSection_ = new frmCrossSection(gv_, [this] { RenderScene(); }, this);
    toolWindowOpened(crossSection_);
}

void frmMain::openSphereCreator()
{
    if (bringToFront(sphereCreator_))
        return;
    sphereCreatorFrontend_ = std::make_unique<WindowFrontend>(*this);
    sphereCreator_ = new frmSphereCreator(gv_, *sphereCreatorFrontend_, this);
    sphereCreatorFrontend_->setMessageOwner(sphereCreator_);
    toolWindowOpened(sphereCreator_);
}

void frmMain::openMatrixTool()
{
    if (bringToFront(matrixTool_))
        return;
    matrixToolFrontend_ = std::make_unique<WindowFrontend>(*this);
    matrixTool_ = new frmMatrix(*matrixToolFrontend_, this);
    matrixToolFrontend_->setMessageOwner(matrixTool_);
    toolWindowOpened(matrixTool_);
}

void frmMain::openPointsList()
{
    if (bringToFront(pointsList_))
        return;
    pointsList_ = new frmShowPoints(gv_, this);
    toolWindowOpened(pointsList_);
}

}  // namespace quadralis
