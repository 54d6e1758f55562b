#include "ui/main/frmMain.h"

#include "geometry/Item.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/FramePacing.h"
#include "ui/main/HoldButton.h"
#include "ui/main/PanelFrame.h"
#include "ui/main/ProgramIcon.h"
#include "ui/main/SettingsStore.h"
#include "scene/SceneLoader.h"
#include "ui/main/Twips.h"
#include "ui/main/frmAbout.h"
#include "ui/tools/frmMatrix.h"
#include "ui/tools/frmShowPoints.h"
#include "ui/tools/frmSphereCreator.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFile>
#include <QGroupBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <QScrollBar>
#include <QTimer>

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

QString chooseSceneFile(QWidget *owner)
{
    return QFileDialog::getOpenFileName(owner, QString(), QString(), QStringLiteral("4D Files (*.4d)"));
}

// The twip sizes were laid out for a narrow bitmap font. Where the font shown
// is wider, a caption shrinks a little rather than hide under the control that
// stands to its right.
void fitCaptions(QWidget *frame)
{
    const QList<QWidget *> children = frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QLabel *label : frame->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        int room = label->width();
        for (const QWidget *other : children) {
            const QRect g = other->geometry();
            if (other != label && g.left() > label->x() && g.left() < label->x() + room
                && g.top() < label->geometry().bottom() && g.bottom() > label->y())
                room = g.left() - label->x() - 1;
        }
        QFont font = label->font();
        while (QFontMetricsF(font).horizontalAdvance(label->text()) > room && font.pointSizeF() > 6)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        if (font != label->font())
            label->setFont(font);
    }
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
    setCentralWidget(new QWidget(this));
    centralWidget()->setObjectName(QStringLiteral("clientArea"));
    // The panels are laid out in twips for an 8-point sans serif.
    QFont panelFont = font();
    panelFont.setPointSizeF(8);
    centralWidget()->setFont(panelFont);

    createDisplay();
    createRotationFrame();
    createTranslationFrame();
    createCameraFrame();
    createRenderFrame();
    for (PanelFrame *frame : {fraRotation, fraTranslation, fraCamera, fraRender})
        fitCaptions(frame);
    createMenus();
    createTimers();
    connectHandlers();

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

QLabel *frmMain::addLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                          int height)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(TwipsRect(left, top, width, height, dpi()));
    return label;
}

QLineEdit *frmMain::addTextBox(QWidget *parent, const QString &name, const QString &text, int left, int top,
                               int width, int height)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setGeometry(TwipsRect(left, top, width, height, dpi()));
    return box;
}

QScrollBar *frmMain::addScrollBar(QWidget *parent, const char *name, int minimum, int maximum, int pageStep,
                                  int value, int left, int top, int width, int height)
{
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(minimum, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(pageStep);
    bar->setValue(value);
    bar->setTracking(false);  // act on a thumb drag only when it ends
    // A horizontal QScrollBar inverts its keys by default (Right lowers the
    // value); these bars are settings, so Right and wheel-up raise them.
    bar->setInvertedControls(false);
    // A tab stop, so the keyboard reaches it (arrows, Page Up/Down, Home, End).
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setGeometry(TwipsRect(left, top, width, height, dpi()));
    return bar;
}

HoldButton *frmMain::addHoldButton(QWidget *parent, const QString &name, const QString &caption, int left,
                                   int top, int width, int height)
{
    auto *button = new HoldButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(TwipsRect(left, top, width, height, dpi()));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void frmMain::createDisplay()
{
    for (int i = 0; i < 2; ++i) {
        auto *surface = new DisplaySurface(centralWidget());
        surface->setObjectName(QStringLiteral("picDisp(%1)").arg(i));
        Item(picDisp, i) = surface;
    }
    renderer_ = std::make_unique<FrameRenderer>(picDisp[0]->canvas(), picDisp[1]->canvas());

    lblStatus = addLabel(centralWidget(), "lblStatus", QString(), 0, 7560, 9735, 375);
    lblStatus->setAutoFillBackground(true);
    QPalette palette = lblStatus->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(255, 0, 255));
    lblStatus->setPalette(palette);
    QFont font(QStringLiteral("MS Sans Serif"), 12, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);  // where that family is missing
    lblStatus->setFont(font);
}

void frmMain::createRotationFrame()
{
    fraRotation = new PanelFrame(QStringLiteral("Rotation (screen)"), centralWidget());
    fraRotation->setObjectName(QStringLiteral("fraRotation"));
    fraRotation->setGeometry(TwipsRect(8040, 0, 1695, 1695, dpi()));
    struct Place {
        int left, top;
    };
    static constexpr Place kPlaces[kRotationPlaneCount] = {{1080, 360}, {600, 360}, {120, 360},
                                                           {120, 720},  {600, 720}, {1080, 720}};
    for (int i = 0; i < kRotationPlaneCount; ++i) {
        Item(cmdRotate, i) = addHoldButton(fraRotation, QStringLiteral("cmdRotate(%1)").arg(i),
                                           QString::fromLatin1(kRotationPlanes[i].caption), kPlaces[i].left,
                                           kPlaces[i].top, 495, 375);
    }
    cmdRotReset = new QPushButton(QStringLiteral("Reset"), fraRotation);
    cmdRotReset->setObjectName(QStringLiteral("cmdRotReset"));
    cmdRotReset->setGeometry(TwipsRect(120, 1320, 1455, 255, dpi()));
}

void frmMain::createTranslationFrame()
{
    fraTranslation = new PanelFrame(QStringLiteral("Translation (world)"), centralWidget());
    fraTranslation->setObjectName(QStringLiteral("fraTranslation"));
    fraTranslation->setGeometry(TwipsRect(8040, 1800, 1695, 1815, dpi()));
    static constexpr const char *kAxes[4] = {"X", "Y", "Z", "W"};
    static constexpr const char *kLabels[4] = {"Label1", "Label2", "Label3", "Label4"};
    static constexpr int kTops[4] = {360, 600, 840, 1080};
    for (int i = 0; i < 4; ++i) {
        const size_t s = static_cast<size_t>(i);
        addLabel(fraTranslation, kLabels[i], QString::fromLatin1(kAxes[i]), 240, kTops[i], 195, 195);
        cmdTransDown[s] = addHoldButton(fraTranslation, QStringLiteral("cmdTransDown(%1)").arg(i),
                                         QStringLiteral("<>"), 600, kTops[i], 375, 255);
        txtTrans[s] = addTextBox(fraTranslation, QStringLiteral("txtTrans(%1)").arg(i), QStringLiteral("0"), 1080,
                                  kTops[i], 495, 285);
    }
    cmdTransReset = new QPushButton(QStringLiteral("Reset"), fraTranslation);
    cmdTransReset->setObjectName(QStringLiteral("cmdTransReset"));
    cmdTransReset->setGeometry(TwipsRect(90, 1440, 1485, 255, dpi()));
}

void frmMain::createCameraFrame()
{
    fraCamera = new PanelFrame(QStringLiteral("Camera"), centralWidget());
    fraCamera->setObjectName(QStringLiteral("fraCamera"));
    fraCamera->setGeometry(TwipsRect(8040, 3720, 1695, 1725, dpi()));
    addLabel(fraCamera, "Label5", QStringLiteral("Field of view"), 120, 300, 1035, 225);
    txtFOV = addTextBox(fraCamera, QStringLiteral("txtFOV"), QStringLiteral("90"), 1080, 270, 525, 255);
    hscFOV = addScrollBar(fraCamera, "hscFOV", 1, 180, 5, 90, 120, 555, 1485, 225);
    addLabel(fraCamera, "Label9", QStringLiteral("Z         W"), 600, 840, 975, 255);
    addLabel(fraCamera, "Label6", QStringLiteral("Zoom"), 120, 1080, 495, 225);
    for (int i = 0; i < 2; ++i) {
        const size_t s = static_cast<size_t>(i);
        const int left = i == 0 ? 600 : 1080;
        txtZoom[s] = addTextBox(fraCamera, QStringLiteral("txtZoom(%1)").arg(i), QStringLiteral("5"), left, 1080,
                                 525, 255);
        cmdZoom[s] = addHoldButton(fraCamera, QStringLiteral("cmdZoom(%1)").arg(i), QStringLiteral("Z\u00FCm"), left,
                                    1320, 495, 255);
    }
}

void frmMain::createRenderFrame()
{
    fraRender = new PanelFrame(QStringLiteral("Render"), centralWidget());
    fraRender->setObjectName(QStringLiteral("fraRender"));
    fraRender->setGeometry(TwipsRect(8040, 5520, 1695, 1815, dpi()));
    auto addCheckBox = [this](const char *name, const QString &caption, int top, int width) {
        auto *box = new QCheckBox(caption, fraRender);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(TwipsRect(120, top, width, 255, dpi()));
        return box;
    };
    chkStereo = addCheckBox("chkStereo", QStringLiteral("Stereo"), 240, 855);
    chkGradient = addCheckBox("chkGradient", QStringLiteral("Gradient"), 480, 1095);
    chkColorW = addCheckBox("chkColorW", QStringLiteral("Color W"), 720, 1455);
    hscLineWidth = addScrollBar(fraRender, "hscLineWidth", 1, 10, 1, 1, 120, 960, 855, 255);
    addLabel(fraRender, "lbllll", QStringLiteral("Width"), 1080, 960, 495, 255);
    hscSpeed = addScrollBar(fraRender, "hscSpeed", 1, 20, 1, 2, 120, 1200, 855, 255);
    addLabel(fraRender, "Label7", QStringLiteral("Speed"), 1080, 1200, 495, 255);
    hscStereo = addScrollBar(fraRender, "hscStereo", -50, 50, 1, 10, 120, 1440, 855, 255);
    addLabel(fraRender, "Label8", QStringLiteral("Depth"), 1080, 1440, 495, 255);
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
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar1"));
    addItem(file, "mnuFileExit", QStringLiteral("E&xit"), &frmMain::close);

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    addItem(view, "mnuViewRefresh", QStringLiteral("&Refresh"), &frmMain::RenderScene);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    addItem(tools, "mnuToolsSphere", QStringLiteral("Sphere Creator"), &frmMain::openSphereCreator);
    QMenu *math = tools->addMenu(QStringLiteral("Math Routines"));
    math->setObjectName(QStringLiteral("mnuMR"));
    addItem(math, "mnuMatrixOps", QStringLiteral("Matrix Operations"), &frmMain::openMatrixTool);
    addItem(math, "mnuShowPoints", QStringLiteral("Show Points"), &frmMain::openPointsList);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(help, "mnuHelpAbout", QStringLiteral("&About "), &frmMain::mnuHelpAbout_Click);
}

void frmMain::createTimers()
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
    paceTimersToScreen();
}

void frmMain::paceTimersToScreen()
{
    const QScreen *onScreen = screen();
    const int interval = MotionTickInterval(onScreen ? onScreen->refreshRate() : 0);
    for (QTimer *timer : {dragTimer, tmrMatrix, transTimer, zoomTimer})
        timer->setInterval(interval);
}

void frmMain::connectHandlers()
{
    // Start values are in place before this, so setting them raised nothing.
    connect(txtFOV, &QLineEdit::textChanged, this, &frmMain::txtFOV_Change);
    connect(hscFOV, &QScrollBar::valueChanged, this, &frmMain::hscFOV_Change);
    for (int i = 0; i < 2; ++i) {
        connect(Item(txtZoom, i), &QLineEdit::textChanged, this, [this, i] { txtZoom_Change(i); });
        connect(Item(cmdZoom, i), &HoldButton::mouseDown, this,
                [this, i](int button) { cmdZoom_MouseDown(i, button); });
        connect(Item(cmdZoom, i), &HoldButton::mouseUp, this,
                [this, i](int button) { cmdZoom_MouseUp(i, button); });
    }
    for (int i = 0; i < 4; ++i) {
        connect(Item(txtTrans, i), &QLineEdit::textChanged, this, [this, i] { txtTrans_Change(i); });
        connect(Item(cmdTransDown, i), &HoldButton::mouseDown, this,
                [this, i](int button) { cmdTransDown_MouseDown(i, button); });
        connect(Item(cmdTransDown, i), &HoldButton::mouseUp, this,
                [this, i](int button) { cmdTransDown_MouseUp(i, button); });
    }
    for (int i = 0; i < kRotationPlaneCount; ++i) {
        connect(Item(cmdRotate, i), &HoldButton::mouseDown, this,
                [this, i](int button) { cmdRotate_MouseDown(i, button); });
        connect(Item(cmdRotate, i), &HoldButton::mouseUp, this,
                [this, i](int button) { cmdRotate_MouseUp(i, button); });
    }
    connect(cmdRotReset, &QPushButton::clicked, this, &frmMain::cmdRotReset_Click);
    connect(cmdTransReset, &QPushButton::clicked, this, &frmMain::cmdTransReset_Click);
    // toggled, not clicked: unchecking from code runs the handler too.
    connect(chkColorW, &QCheckBox::toggled, this, &frmMain::chkColorW_Click);
    connect(chkStereo, &QCheckBox::toggled, this, &frmMain::chkStereo_Click);
    connect(chkGradient, &QCheckBox::toggled, this, &frmMain::chkGradient_Click);
    connect(hscLineWidth, &QScrollBar::valueChanged, this, &frmMain::hscLineWidth_Change);
    connect(hscSpeed, &QScrollBar::valueChanged, this, &frmMain::hscSpeed_Change);
    connect(hscStereo, &QScrollBar::valueChanged, this, &frmMain::hscStereo_Change);
    connect(tmrMatrix, &QTimer::timeout, this, &frmMain::tmrMatrix_Timer);
    connect(transTimer, &QTimer::timeout, this, &frmMain::transTimer_Timer);
    connect(zoomTimer, &QTimer::timeout, this, &frmMain::zoomTimer_Timer);
    connect(dragTimer, &QTimer::timeout, this, &frmMain::dragTimer_Timer);
    for (DisplaySurface *surface : picDisp) {
        connect(surface, &DisplaySurface::mouseDown, this, &frmMain::picDisp_MouseDown);
        connect(surface, &DisplaySurface::mouseMove, this, &frmMain::picDisp_MouseMove);
        connect(surface, &DisplaySurface::mouseUp, this, &frmMain::picDisp_MouseUp);
    }
}

void frmMain::applyLayout()
{
    for (DisplaySurface *surface : picDisp)
        surface->setGeometry(TwipsRect(0, 0, layout_.displayWidth, layout_.displayHeight, dpi()));
    for (PanelFrame *frame : {fraRotation, fraTranslation, fraCamera, fraRender}) {
        QRect g = frame->geometry();
        g.moveLeft(TwipsToPixels(layout_.framesLeft, dpi()));
        frame->setGeometry(g);
    }
    lblStatus->setGeometry(TwipsRect(0, layout_.statusTop, layout_.statusWidth, kStatusHeight, dpi()));
}

quadralis::RenderFlags frmMain::renderFlags() const
{
    return quadralis::RenderFlags{chkStereo->isChecked(), chkColorW->isChecked(), chkGradient->isChecked()};
}

void frmMain::RenderScene()
{
    renderer_->RenderScene(gv_, renderFlags());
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
    // A modal box runs a nested event loop in which 1 ms timers would go on
    // ticking, and a tick that raises a message would stack boxes without end.
    QTimer *const timers[] = {dragTimer, tmrMatrix, transTimer, zoomTimer};
    bool wasActive[4];
    for (int i = 0; i < 4; ++i) {
        wasActive[i] = timers[i]->isActive();
        timers[i]->stop();
    }
    ++messageDepth_;
    const QPointer<QWidget> outerOwner = messageOwner_;
    messageOwner_ = owner;
    presentMessage_(QString::fromStdString(text));
    messageOwner_ = outerOwner;
    --messageDepth_;
    if (owner) {  // the keyboard goes back to the tool whose button raised the message
        owner->raise();
        owner->activateWindow();
    }
    for (int i = 0; i < 4; ++i) {
        if (wasActive[i])
            timers[i]->start();
    }
    endHoldsWithoutButtons();
    // The box took the display's implicit mouse grab: a drag whose button is
    // still down takes it back, so the next move goes on with the drag.
    if (DragHeld && QGuiApplication::mouseButtons() != Qt::NoButton)
        display(gv_.DrawBuffer)->grabMouse();
}

void frmMain::endHoldsWithoutButtons()
{
    for (auto *button : cmdRotate)
        button->endHoldAfterModal();
    for (auto *button : cmdTransDown)
        button->endHoldAfterModal();
    for (auto *button : cmdZoom)
        button->endHoldAfterModal();
}

void frmMain::LoadSceneFile(const std::string &path)
{
    quadralis::LoadSceneFile(gv_, path, *frontend_);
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
    for (QTimer *timer : {dragTimer, tmrMatrix, transTimer, zoomTimer})
        timer->stop();
    event->accept();
    endProgram_();
}

void frmMain::mnuFileOpen_Click()
{
    const QString chosen = chooseOpenFile_();
    if (chosen.isEmpty())
        return;
    LoadSceneFile(QFile::encodeName(chosen).toStdString());
}

void frmMain::mnuFileReload_Click()
{
    if (gv_.FileLoaded)
        LoadSceneFile(gv_.CurrentFile);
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

namespace {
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
}  // namespace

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
