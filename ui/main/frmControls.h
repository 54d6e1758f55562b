#pragma once
// Help > Controls: every mouse, key and wheel action of the main window, in a
// modeless window that may stay open beside it while they are tried.

#include <QDialog>

namespace quadralis {

class frmControls : public QDialog {
    Q_OBJECT
public:
    explicit frmControls(QWidget *owner);
};

}  // namespace quadralis
