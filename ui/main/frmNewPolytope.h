#pragma once
// File > New Polytope: every named uniform polychoron with its counts,
// grouped by family; the parametric grids with their parameters; and a
// Coxeter-Dynkin diagram typed in, which the dialog reads at once. It says
// what OK will make, and OK is only offered for what can be made.

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace quadralis {

class frmNewPolytope : public QDialog {
    Q_OBJECT
public:
    explicit frmNewPolytope(QWidget *owner);

    // What OK makes, as GenerateNamedScene takes it ({"24-cell"},
    // {"duoprism", "5", "7"}, {"wythoff", "x3x4o3o"}); empty while nothing
    // that can be made is chosen.
    std::vector<std::string> request() const;

    static constexpr int kMaxParameters = 3;

private:
    void fillList();
    void choiceChanged();
    void diagramTyped();
    // The generator and parameters of the current choice, whether or not they make a scene.
    std::vector<std::string> choice() const;

    QTreeWidget *lstPolytopes;
    QTreeWidgetItem *diagramItem_ = nullptr;
    std::array<QLabel *, kMaxParameters> lblParam{};
    std::array<QSpinBox *, kMaxParameters> txtParam{};
    QLineEdit *txtDiagram;
    QLabel *lblResult;
    QPushButton *ok_;
    bool usable_ = false;
};

}  // namespace quadralis
