#pragma once
// The "Rotation (screen)" panel: the six press-and-hold buttons cmdRotate(0)
// to cmdRotate(5), one for each plane of the rotation-plane table, and the
// Reset button that brings back the loaded points. The holds themselves are
// the motion's (MotionControl), which listens to these buttons.

#include "geometry/RotationPlanes.h"
#include "ui/main/PanelFrame.h"

#include <array>

class QPushButton;

namespace quadralis {

class Frontend;
class HoldButton;
struct GlobalVariables;

class RotationPanel : public PanelFrame {
    Q_OBJECT
public:
    RotationPanel(GlobalVariables &gv, Frontend &frontend, double dpi, QWidget *parent);

    // cmdRotate(index) turns in the plane kRotationPlanes[index].
    const std::array<HoldButton *, kRotationPlaneCount> &rotateButtons() const { return cmdRotate; }
    // What "Reset" does: the scene as loaded, and a frame.
    void resetRotation() { cmdRotReset_Click(); }

private:
    void cmdRotReset_Click();

    GlobalVariables &gv_;
    Frontend &frontend_;
    std::array<HoldButton *, kRotationPlaneCount> cmdRotate{};
    QPushButton *cmdRotReset = nullptr;
};

}  // namespace quadralis
