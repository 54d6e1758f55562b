#pragma once
// The File menu's commands beyond the specified ones: Open Recent, New
// Polytope, Save Image, Save Animation and Export Scene, and the one way a
// file is opened (File > Open, the command line, Open Recent, a drop,
// Reload). Every picture and file is made from the view on show
// (frmMain::viewState) by the libraries the command line uses; every
// failure is a message through the window's frontend, naming the file.

#include <QObject>
#include <QPointer>
#include <QSize>

#include <string>

class QAction;
class QMenu;

namespace quadralis {

class AnimationRun;
class Frontend;
class RecentFiles;
class frmMain;
struct GlobalVariables;

class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(GlobalVariables &gv, Frontend &frontend, frmMain &window);
    ~FileCommands() override;

    // Adds the items to `file`, where they stand: after Reload, before the
    // separator above Exit.
    void addMenuItems(QMenu *file);

    // Opens a file of any readable format as the scene on show; one that
    // opens goes first in Open Recent. Returns whether it opened.
    bool open(const std::string &path);

    // The animation being written, if any.
    AnimationRun *animation() const;
    // Cancels it and waits for its threads (the window is closing).
    void stopAnimation();

private:
    void mnuFileNewPolytope_Click();
    void mnuFileSaveImage_Click();
    void mnuFileSaveAnimation_Click();
    void mnuFileExport_Click();
    // What may be used with the scene on show, each time the menu opens.
    void updateItems();

    QSize displaySize() const;
    // What the caption names: the file's path or the generated scene.
    std::string sceneName() const;

    GlobalVariables &gv_;
    Frontend &frontend_;
    frmMain &window_;
    RecentFiles *recent_ = nullptr;
    QPointer<AnimationRun> animation_;
    QAction *saveImage_ = nullptr;
    QAction *saveAnimation_ = nullptr;
    QAction *exportScene_ = nullptr;
};

}  // namespace quadralis
