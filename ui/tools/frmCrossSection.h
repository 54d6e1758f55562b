#pragma once
// The cross-section tool window (View > Cross-Section...): on or off, the
// axis of the view's frame, the depth by a bar over the scene's bounding
// radius or typed, and whether the section is drawn over the dimmed
// wireframe or alone. The window keeps its state in its controls; the main
// window reads them for every frame, so the section follows every turn,
// move and zoom while the window is open.

#include "core/ViewState.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace quadralis {

struct GlobalVariables;

class frmCrossSection : public QWidget {
    Q_OBJECT
public:
    // A modeless tool window (Qt::Window) that deletes itself when closed.
    // `redraw` asks the main window for a frame; gv must outlive the window.
    frmCrossSection(const GlobalVariables &gv, std::function<void()> redraw, QWidget *parent = nullptr);

    // The cross-section the controls set: on while chkSection is checked and
    // the window is open.
    SectionView section() const;

    // Another scene is on show: the depth range and the note on faces follow it.
    void sceneReplaced();

    // The depth range, -radius .. radius: the largest distance of a loaded
    // point from the origin (1 for a scene at the origin), which no turn changes.
    double radius() const { return radius_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void chkSection_Click();
    void optAxis_Click();
    void hscDepth_Change();
    void txtDepth_Change();
    void optStyle_Click();

private:
    void createControls();
    double depthOfBar(int value) const;
    int barOfDepth(double depth) const;

    const GlobalVariables &gv_;
    std::function<void()> redraw_;
    double radius_ = 1;
    bool closing_ = false;
    bool settingDepth_ = false;  // the bar and the box set each other: only one redraw

    QCheckBox *chkSection = nullptr;
    std::array<QRadioButton *, 4> optAxis{};
    QScrollBar *hscDepth = nullptr;
    QLineEdit *txtDepth = nullptr;
    QLabel *lblRange = nullptr;
    std::array<QRadioButton *, 2> optStyle{};
    QLabel *lblNoFaces = nullptr;
};

}  // namespace quadralis
