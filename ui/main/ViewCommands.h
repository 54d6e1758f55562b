#pragma once
// The View menu's commands beyond the specified "Refresh": the projection
// and the stereo mode (radio items, which keep the modes in themselves as
// the check boxes keep the flags), Reset View, the saved views and Copy View
// as Command. The modes and the saved views are kept in the settings file's
// section "View", written whenever they change and read back at start.

#include "core/ViewState.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;

namespace quadralis {

class CameraPanel;
class Frontend;
class RenderPanel;
class RotationPanel;
class TranslationPanel;
class frmMain;
struct GlobalVariables;

class ViewCommands : public QObject {
    Q_OBJECT
public:
    // The panels whose controls show the view, and are written to restore one.
    struct Panels {
        RotationPanel &rotation;
        TranslationPanel &translation;
        CameraPanel &camera;
        RenderPanel &render;
    };
    ViewCommands(GlobalVariables &gv, Frontend &frontend, frmMain &window, const Panels &panels);

    // Adds the items to `view` after what it holds, a separator first.
    void addMenuItems(QMenu *view);

    // The modes the radio items show.
    ProjectionMode projection() const;
    StereoMode stereoMode() const;

    // The saved views by name, in the order of the menu.
    QStringList savedViewNames() const;

    // What a scene on show allows (Copy View as Command needs a file).
    void updateItems();

private:
    struct SavedView {
        QString name;
        ViewState view;
    };

    void setProjection(ProjectionMode mode);
    void setStereoMode(StereoMode mode);
    void mnuViewReset_Click();
    void mnuViewSaveCurrent_Click();
    void mnuViewCopyCommand_Click();
    // Restores the whole view of a saved one, orientation included, through
    // the controls.
    void restore(const ViewState &view);
    void rebuildSavedViews();
    void storeSavedViews() const;
    // Asks before replacing the saved view `name`.
    bool replaceAsked(const QString &name);

    GlobalVariables &gv_;
    Frontend &frontend_;
    frmMain &window_;
    Panels panels_;
    QActionGroup *projections_ = nullptr;
    QActionGroup *stereoModes_ = nullptr;
    QMenu *savedMenu_ = nullptr;
    QAction *copyCommand_ = nullptr;
    std::vector<SavedView> saved_;
};

}  // namespace quadralis
