#pragma once
// The "Render" panel: the check boxes Stereo, Gradient and Color W, which
// keep their state in themselves (the frame reads them as it is drawn), and
// the bars for the line width, the motion speed and the stereo depth.

#include "core/ViewState.h"
#include "ui/main/PanelFrame.h"

#include <array>

class QCheckBox;
class QScrollBar;

namespace quadralis {

class DisplaySurface;
class Frontend;
struct GlobalVariables;

class RenderPanel : public PanelFrame {
    Q_OBJECT
public:
    // `display` is picDisp(0) and picDisp(1): their pen width and cursor are set here.
    RenderPanel(GlobalVariables &gv, Frontend &frontend, std::array<DisplaySurface *, 2> display, double dpi,
                QWidget *parent);

    // What the check boxes show now.
    bool stereoChecked() const;
    bool gradientChecked() const;
    bool colorWChecked() const;
    // The "Width" bar's value, the pen width of both display surfaces.
    int lineWidth() const;
    // Where the cursor files are taken from when the current folder has none.
    void setCursorFallbackFolder(const QString &folder) { cursorFallbackFolder_ = folder; }
    // The "Speed" bar's value, which the translation and zoom holds read at every tick.
    int speed() const;

    // The stereo mode the pair is shown in: Stereo and Color W exclude each
    // other in the red/blue pair alone. Choosing red/blue with both ticked
    // unticks Color W (through its handler).
    void setStereoMode(StereoMode mode);
    // Ticks Stereo, Gradient and Color W and moves the Width and Depth bars as
    // `view` has them, each through its handler.
    void showView(const ViewState &view);

private:
    void chkColorW_Click();
    void chkStereo_Click();
    void chkGradient_Click();
    void hscLineWidth_Change();
    void hscSpeed_Change();
    void hscStereo_Change();
    void setDisplayCursor(const QString &fileName);

    GlobalVariables &gv_;
    Frontend &frontend_;
    std::array<DisplaySurface *, 2> picDisp;
    QString cursorFallbackFolder_;
    StereoMode stereoMode_ = StereoMode::RedBlue;
    QCheckBox *chkStereo = nullptr;
    QCheckBox *chkGradient = nullptr;
    QCheckBox *chkColorW = nullptr;
    QScrollBar *hscLineWidth = nullptr;
    QScrollBar *hscSpeed = nullptr;
    QScrollBar *hscStereo = nullptr;
};

}  // namespace quadralis
