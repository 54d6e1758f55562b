// Setting a control from code runs that control's handler at once, nested,
// and the order of the steps below relies on it.

#include "ui/main/RenderPanel.h"

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "core/Startup.h"
#include "geometry/Rounding.h"
#include "ui/main/CursorFile.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/PanelControls.h"
#include "ui/main/Twips.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QScrollBar>

#include <optional>

namespace quadralis {

RenderPanel::RenderPanel(GlobalVariables &gv, Frontend &frontend, std::array<DisplaySurface *, 2> display,
                         double dpi, QWidget *parent)
    : PanelFrame(QStringLiteral("Render"), parent), gv_(gv), frontend_(frontend), picDisp(display)
{
    setObjectName(QStringLiteral("fraRender"));
    setGeometry(TwipsRect(8040, 5520, 1695, 1815, dpi));
    auto addCheckBox = [this, dpi](const char *name, const QString &caption, int top, int width) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(TwipsRect(120, top, width, 255, dpi));
        return box;
    };
    chkStereo = addCheckBox("chkStereo", QStringLiteral("Stereo"), 240, 855);
    chkGradient = addCheckBox("chkGradient", QStringLiteral("Gradient"), 480, 1095);
    chkColorW = addCheckBox("chkColorW", QStringLiteral("Color W"), 720, 1455);
    hscLineWidth = AddScrollBar(this, "hscLineWidth", 1, 10, 1, 1, 120, 960, 855, 255, dpi);
    AddLabel(this, "lbllll", QStringLiteral("Width"), 1080, 960, 495, 255, dpi);
    hscSpeed = AddScrollBar(this, "hscSpeed", 1, 20, 1, 2, 120, 1200, 855, 255, dpi);
    AddLabel(this, "Label7", QStringLiteral("Speed"), 1080, 1200, 495, 255, dpi);
    hscStereo = AddScrollBar(this, "hscStereo", -50, 50, 1, 10, 120, 1440, 855, 255, dpi);
    AddLabel(this, "Label8", QStringLiteral("Depth"), 1080, 1440, 495, 255, dpi);
    FitCaptions(this);
    chkStereo->setToolTip(QStringLiteral("A red/blue stereo pair, for red/blue glasses (turns Color W off)"));
    chkGradient->setToolTip(QStringLiteral("Shades each line along its W coordinate"));
    chkColorW->setToolTip(QStringLiteral("Colours each line by its W coordinate (turns Stereo off)"));
    ShowBarValue(hscLineWidth, [](int v) { return QStringLiteral("Width: %1 pixel%2 a line").arg(v).arg(v == 1 ? "" : "s"); });
    ShowBarValue(hscSpeed, [](int v) {
        return QStringLiteral("Speed: %1 (the step of the held buttons and keys)").arg(v);
    });
    ShowBarValue(hscStereo, [](int v) { return QStringLiteral("Depth: %1 degrees between the stereo views").arg(v); });

    // Start values are in place before this, so setting them raised nothing.
    // toggled, not clicked: unchecking from code runs the handler too.
    connect(chkColorW, &QCheckBox::toggled, this, &RenderPanel::chkColorW_Click);
    connect(chkStereo, &QCheckBox::toggled, this, &RenderPanel::chkStereo_Click);
    connect(chkGradient, &QCheckBox::toggled, this, &RenderPanel::chkGradient_Click);
    connect(hscLineWidth, &QScrollBar::valueChanged, this, &RenderPanel::hscLineWidth_Change);
    connect(hscSpeed, &QScrollBar::valueChanged, this, &RenderPanel::hscSpeed_Change);
    connect(hscStereo, &QScrollBar::valueChanged, this, &RenderPanel::hscStereo_Change);
}

bool RenderPanel::stereoChecked() const
{
    return chkStereo->isChecked();
}

bool RenderPanel::gradientChecked() const
{
    return chkGradient->isChecked();
}

bool RenderPanel::colorWChecked() const
{
    return chkColorW->isChecked();
}

int RenderPanel::lineWidth() const
{
    return hscLineWidth->value();
}

int RenderPanel::speed() const
{
    return hscSpeed->value();
}

void RenderPanel::setStereoMode(StereoMode mode)
{
    stereoMode_ = mode;
    if (mode == StereoMode::RedBlue && chkStereo->isChecked() && chkColorW->isChecked())
        chkColorW->setChecked(false);
}

void RenderPanel::showView(const ViewState &view)
{
    chkStereo->setChecked(view.Stereo);
    chkGradient->setChecked(view.Gradient);
    chkColorW->setChecked(view.ColorW);
    hscLineWidth->setValue(view.PenWidth);
    hscStereo->setValue(static_cast<int>(RoundHalfEven(view.StereoDepth)));
}

void RenderPanel::chkColorW_Click()
{
    if (chkColorW->isChecked() && chkStereo->isChecked() && stereoMode_ == StereoMode::RedBlue)
        chkStereo->setChecked(false);
    frontend_.RenderScene();
}

void RenderPanel::setDisplayCursor(const QString &fileName)
{
    // A missing or unreadable cursor file leaves the cursor as it is.
    const std::string path =
        FileInFolderOrFallback(QFile::encodeName(QDir::currentPath()).toStdString(),
                               QFile::encodeName(cursorFallbackFolder_).toStdString(), QFile::encodeName(fileName).toStdString());
    const std::optional<QCursor> cursor = LoadCursorFile(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!cursor)
        return;
    picDisp[1]->setCursor(*cursor);
    picDisp[0]->setCursor(*cursor);
}

void RenderPanel::chkStereo_Click()
{
    if (chkStereo->isChecked())
        setDisplayCursor(QStringLiteral("blue.ico"));
    else
        setDisplayCursor(QStringLiteral("Cross.cur"));
    if (chkStereo->isChecked() && chkColorW->isChecked() && stereoMode_ == StereoMode::RedBlue)
        chkColorW->setChecked(false);
    frontend_.RenderScene();
}

void RenderPanel::chkGradient_Click()
{
    frontend_.RenderScene();
}

void RenderPanel::hscLineWidth_Change()
{
    picDisp[0]->canvas().SetPenWidth(hscLineWidth->value());
    picDisp[1]->canvas().SetPenWidth(hscLineWidth->value());
    frontend_.RenderScene();
}

void RenderPanel::hscSpeed_Change()
{
    gv_.MotionSpeed = hscSpeed->value();
}

void RenderPanel::hscStereo_Change()
{
    gv_.StereoDepth = hscStereo->value();
    frontend_.RenderScene();
}

}  // namespace quadralis
