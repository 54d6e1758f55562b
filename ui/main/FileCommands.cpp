#include "ui/main/FileCommands.h"

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "formats/SceneExport.h"
#include "formats/SceneOpen.h"
#include "render/WorkerPool.h"
#include "render/pictures/AnimationWriter.h"
#include "render/pictures/OutputFile.h"
#include "render/pictures/PictureFrame.h"
#include "scene/generate/GeneratedScene.h"
#include "ui/main/AnimationRun.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/RecentFiles.h"
#include "ui/main/frmExportScene.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmNewPolytope.h"
#include "ui/main/frmSaveAnimation.h"
#include "ui/main/frmSaveImage.h"

#include <QFile>
#include <QMenu>

#include <new>
#include <variant>

namespace quadralis {

namespace {

// Opens `dialog` window-modal and runs `onAccepted` with it once OK is
// pressed; it deletes itself when it closes.
template <class Dialog, class OnAccepted>
void openDialog(Dialog *dialog, OnAccepted onAccepted)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, onAccepted] { onAccepted(*dialog); });
    dialog->open();
}

// A failure of `what` ("Image not saved") at `path`: the writers' messages
// name their target already ("cannot write 'x.png': No space left on device").
std::string failure(const char *what, const std::string &path, const std::string &error)
{
    const bool named = error.rfind("cannot write", 0) == 0;
    return std::string(what) + ": " + (named ? error : CannotWrite(path, error));
}

}  // namespace

FileCommands::FileCommands(GlobalVariables &gv, Frontend &frontend, frmMain &window)
    : QObject(&window), gv_(gv), frontend_(frontend), window_(window)
{
}

FileCommands::~FileCommands()
{
    stopAnimation();
}

void FileCommands::addMenuItems(QMenu *file)
{
    auto addItem = [this, file](const char *name, const QString &caption, void (FileCommands::*handler)()) {
        QAction *action = file->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu *recent = file->addMenu(QStringLiteral("Open Recen&t"));
    recent->setObjectName(QStringLiteral("mnuFileRecent"));
    recent_ = new RecentFiles(recent, this);
    connect(recent_, &RecentFiles::chosen, this, [this](const QString &path) { open(QFile::encodeName(path).toStdString()); });
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar2"));
    addItem("mnuFileNewPolytope", QStringLiteral("New &Polytope..."), &FileCommands::mnuFileNewPolytope_Click);
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar3"));
    saveImage_ = addItem("mnuFileSaveImage", QStringLiteral("Save &Image..."), &FileCommands::mnuFileSaveImage_Click);
    saveAnimation_ = addItem("mnuFileSaveAnimation", QStringLiteral("Save &Animation..."),
                             &FileCommands::mnuFileSaveAnimation_Click);
    exportScene_ = addItem("mnuFileExport", QStringLiteral("&Export Scene..."), &FileCommands::mnuFileExport_Click);
    connect(file, &QMenu::aboutToShow, this, &FileCommands::updateItems);
    updateItems();
}

void FileCommands::updateItems()
{
    // Nothing to picture before a scene is on show; one animation at a time.
    saveImage_->setEnabled(gv_.FileLoaded);
    saveAnimation_->setEnabled(gv_.FileLoaded && !animation_);
    exportScene_->setEnabled(gv_.FileLoaded);
}

bool FileCommands::open(const std::string &path)
{
    const bool opened = OpenSceneFile(gv_, path, frontend_);
    if (opened)
        recent_->add(QFile::decodeName(QByteArray::fromStdString(path)));
    updateItems();
    return opened;
}

QSize FileCommands::displaySize() const
{
    return window_.display(1)->size();
}

std::string FileCommands::sceneName() const
{
    const QString caption = window_.windowTitle();
    const QString prefix = QStringLiteral("Quadralis: ");
    return (caption.startsWith(prefix) ? caption.mid(prefix.size()) : caption).toStdString();
}

void FileCommands::mnuFileNewPolytope_Click()
{
    openDialog(new frmNewPolytope(&window_), [this](const frmNewPolytope &dialog) {
        const std::vector<std::string> args = dialog.request();
        if (!args.empty())
            ShowGeneratedScene(gv_, args, frontend_);
        updateItems();
    });
}

void FileCommands::mnuFileSaveImage_Click()
{
    openDialog(new frmSaveImage(displaySize(), &window_), [this](const frmSaveImage &dialog) {
        const frmSaveImage::Request r = dialog.request();
        std::string error;
        try {
            // Drawn on the writer's surfaces from a copy: the window's own
            // frame state stays as it was.
            GlobalVariables frame = gv_;
            const std::unique_ptr<PictureWriter> writer = std::get<PictureOpener>(r.format->open)(
                r.path, PictureSettings{r.size.width(), r.size.height()}, error);
            if (writer && RenderFrame(frame, window_.viewState(), *writer, error) && writer->finish(error))
                return;
        } catch (const std::bad_alloc &) {
            error = "out of memory";
        }
        frontend_.ShowMessage(failure("Image not saved", r.path, error));
    });
}

void FileCommands::mnuFileSaveAnimation_Click()
{
    if (animation_)
        return;
    openDialog(new frmSaveAnimation(displaySize(), &window_), [this](const frmSaveAnimation &dialog) {
        const frmSaveAnimation::Request r = dialog.request();
        std::string error;
        try {
            PictureSettings settings{r.size.width(), r.size.height(), r.frames, r.fps};
            std::unique_ptr<AnimationWriter> writer = std::get<AnimationOpener>(r.format->open)(r.path, settings, error);
            if (writer) {
                // The scene and the view as they are now: the window may go on meanwhile.
                AnimationJob job;
                job.scene = gv_;
                job.view = window_.viewState();
                job.spins = r.spins;
                job.frameCount = r.frames;
                job.threads = WorkerPool::defaultThreads();
                job.pool = nullptr;  // its own threads, not the window's
                animation_ = new AnimationRun(std::move(job), std::move(writer), &window_);
                connect(animation_, &AnimationRun::ended, this, [this, path = r.path](bool written, const QString &why) {
                    if (!written && !why.isEmpty())
                        frontend_.ShowMessage(failure("Animation not saved", path, why.toStdString()));
                    if (animation_)
                        animation_->deleteLater();
                    animation_ = nullptr;
                    updateItems();
                });
                updateItems();
                return;
            }
        } catch (const std::exception &e) {
            error = e.what();
        }
        frontend_.ShowMessage(failure("Animation not saved", r.path, error));
    });
}

AnimationRun *FileCommands::animation() const
{
    return animation_;
}

void FileCommands::stopAnimation()
{
    delete animation_.data();  // cancels and waits; the unfinished writer leaves nothing
    animation_ = nullptr;
}

void FileCommands::mnuFileExport_Click()
{
    openDialog(new frmExportScene(&window_, window_.viewState().Section.On), [this](const frmExportScene &dialog) {
        const frmExportScene::Request r = dialog.request();
        std::string error;
        try {
            const std::string text =
                ExportText(gv_, window_.viewState(), r.writer, sceneName(), "Quadralis, File > Export Scene");
            OutputFile file;
            if (file.open(r.path, error)) {
                file.device().write(text.data(), static_cast<qint64>(text.size()));
                if (file.commit(error))
                    return;
            }
        } catch (const std::bad_alloc &) {
            error = "out of memory";
        }
        frontend_.ShowMessage(failure("Scene not exported", r.path, error));
    });
}

}  // namespace quadralis
