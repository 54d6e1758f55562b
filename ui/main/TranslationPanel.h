#pragma once
// The "Translation (world)" panel: a text box for each axis (txtTrans(0) to
// txtTrans(3), X, Y, Z, W), the press-and-hold button "<>" beside each
// (cmdTransDown, held through MotionControl) and Reset. The text boxes are the
// only way to `Translation`: their change handler stores what they show.

#include "ui/main/PanelFrame.h"

#include <array>

class QLineEdit;
class QPushButton;

namespace quadralis {

class Frontend;
struct Vector4;
class HoldButton;
struct GlobalVariables;

class TranslationPanel : public PanelFrame {
    Q_OBJECT
public:
    TranslationPanel(GlobalVariables &gv, Frontend &frontend, double dpi, QWidget *parent);

    // cmdTransDown(axis), beside txtTrans(axis).
    const std::array<HoldButton *, 4> &moveButtons() const { return cmdTransDown; }
    // Writes the value of txtTrans(axis) minus `step` into it, through its
    // change handler; an empty or unconvertible box is left alone.
    void stepTranslation(int axis, double step);
    // Writes `translation` into txtTrans(0) to txtTrans(3), each as a text
    // that reads back to the value, through their change handlers.
    void showTranslation(const Vector4 &translation);

private:
    void txtTrans_Change(int index);
    void cmdTransReset_Click();

    GlobalVariables &gv_;
    Frontend &frontend_;
    std::array<HoldButton *, 4> cmdTransDown{};
    std::array<QLineEdit *, 4> txtTrans{};
    QPushButton *cmdTransReset = nullptr;
};

}  // namespace quadralis
