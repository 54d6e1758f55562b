#pragma once
// The "Camera" panel: the field of view as text (txtFOV, the master, in
// degrees) and as a bar (hscFOV) kept in step with it, and the two camera
// distances txtZoom(0) (Z) and txtZoom(1) (W) with their press-and-hold
// buttons cmdZoom (held through MotionControl). Only the text boxes' change
// handlers store `FieldOfView`, `ZoomZ` and `ZoomW`.

#include "ui/main/PanelFrame.h"

#include <array>

class QLineEdit;
class QScrollBar;

namespace quadralis {

class Frontend;
class HoldButton;
struct GlobalVariables;

class CameraPanel : public PanelFrame {
    Q_OBJECT
public:
    CameraPanel(GlobalVariables &gv, Frontend &frontend, double dpi, QWidget *parent);

    // cmdZoom(index), under txtZoom(index).
    const std::array<HoldButton *, 2> &zoomButtons() const { return cmdZoom; }
    // Write the box's value minus `step` into txtZoom(index) or txtFOV,
    // through its change handler; an empty or unconvertible box is left alone.
    void stepZoom(int index, double step);
    void stepFieldOfView(double step);
    // Writes a field of view (radians) and the two distances into txtFOV and
    // txtZoom, each as a text that reads back to the value, through their
    // change handlers.
    void showCamera(double fieldOfView, double zoomZ, double zoomW);

signals:
    // A zoom text that did not convert was reported and replaced by "5";
    // the drag that may have written it ends here.
    void zoomTextRefused();

private:
    void txtFOV_Change();
    void hscFOV_Change();
    void txtZoom_Change(int index);

    GlobalVariables &gv_;
    Frontend &frontend_;
    bool fovChangeFromBar_ = false;  // the next txtFOV change comes from hscFOV
    QLineEdit *txtFOV = nullptr;
    QScrollBar *hscFOV = nullptr;
    std::array<QLineEdit *, 2> txtZoom{};
    std::array<HoldButton *, 2> cmdZoom{};
};

}  // namespace quadralis
