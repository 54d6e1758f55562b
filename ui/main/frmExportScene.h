#pragma once
// File > Export Scene: the file, as ".4d", nSKEL, 4OFF or OBJ (and STL
// while a cross-section is shown), of the current scene and view.

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;

namespace quadralis {

class SaveTargetRow;
struct SceneWriterInfo;

class frmExportScene : public QDialog {
    Q_OBJECT
public:
    // `sectionShown`: the view shows a cross-section, so the writers that
    // write only the section (STL) are offered too.
    frmExportScene(QWidget *owner, bool sectionShown);

    struct Request {
        std::string path;                        // as the system names files
        const SceneWriterInfo *writer = nullptr;  // nullptr: a ".4d" scene file
    };
    Request request() const;

private:
    std::vector<const SceneWriterInfo *> writers_;  // in the format box's order
    SaveTargetRow *target_;
    QComboBox *cboFormat;
};

}  // namespace quadralis
