#include "ui/main/ViewCommands.h"

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "core/SceneMotion.h"
#include "core/ViewText.h"
#include "ui/main/CameraPanel.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/RenderPanel.h"
#include "ui/main/RotationPanel.h"
#include "ui/main/SettingsStore.h"
#include "ui/main/TranslationPanel.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

namespace quadralis {

namespace {

const QString kGroup = QStringLiteral("View");

// The radio items of a mode: object name, caption, mode.
template <class Mode>
struct ModeItem {
    const char *name;
    const char *caption;
    Mode mode;
};
constexpr ModeItem<ProjectionMode> kProjectionItems[] = {
    {"mnuViewPerspective", "&Perspective", ProjectionMode::Perspective},
    {"mnuViewOrthographic", "&Orthographic", ProjectionMode::Orthographic},
    {"mnuViewStereographic", "&Stereographic", ProjectionMode::Stereographic},
};
constexpr ModeItem<StereoMode> kStereoModeItems[] = {
    {"mnuViewRedBlue", "&Red/Blue", StereoMode::RedBlue},
    {"mnuViewParallel", "&Parallel", StereoMode::Parallel},
    {"mnuViewCrossEyed", "&Cross-Eyed", StereoMode::CrossEyed},
};

// The mode stored under `key` by its command-line name; `fallback` when there is none.
template <class Mode, size_t N>
Mode storedMode(const QString &key, const std::pair<const char *, Mode> (&names)[N], Mode fallback)
{
    return ModeNamed(names, ReadUserSetting(kGroup, key).toString().toStdString()).value_or(fallback);
}

// The radio items of `items` in a submenu of `menu`, the one of `current` checked.
template <class Mode, size_t N>
QActionGroup *addModeItems(QMenu *menu, const ModeItem<Mode> (&items)[N], Mode current, QObject *owner)
{
    auto *group = new QActionGroup(owner);
    group->setExclusive(true);
    for (const ModeItem<Mode> &item : items) {
        QAction *action = menu->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setCheckable(true);
        action->setChecked(item.mode == current);
        action->setData(static_cast<int>(item.mode));
        group->addAction(action);
    }
    return group;
}

template <class Mode>
Mode checkedMode(const QActionGroup *group, Mode fallback)
{
    const QAction *checked = group ? group->checkedAction() : nullptr;
    return checked ? static_cast<Mode>(checked->data().toInt()) : fallback;
}

void checkMode(QActionGroup *group, int mode)
{
    for (QAction *action : group->actions())
        if (action->data().toInt() == mode)
            action->setChecked(true);
}

}  // namespace

ViewCommands::ViewCommands(GlobalVariables &gv, Frontend &frontend, frmMain &window, const Panels &panels)
    : QObject(&window), gv_(gv), frontend_(frontend), window_(window), panels_(panels)
{
    const QStringList names = ReadUserSetting(kGroup, QStringLiteral("SavedViewNames")).toStringList();
    const QStringList texts = ReadUserSetting(kGroup, QStringLiteral("SavedViews")).toStringList();
    for (qsizetype i = 0; i < names.size() && i < texts.size(); ++i) {
        // A view that does not read (written by hand, say) is left out.
        if (const std::optional<ViewState> view = ReadSavedViewText(texts[i].toStdString()))
            saved_.push_back(SavedView{names[i], *view});
    }
}

void ViewCommands::addMenuItems(QMenu *view)
{
    view->addSeparator()->setObjectName(QStringLiteral("mnuViewBar1"));
    const ViewState start = StartView();

    QMenu *projection = view->addMenu(QStringLiteral("&Projection"));
    projection->setObjectName(QStringLiteral("mnuViewProjection"));
    projections_ = addModeItems(projection, kProjectionItems,
                                storedMode(QStringLiteral("Projection"), kProjectionNames, start.ProjectionKind), this);
    connect(projections_, &QActionGroup::triggered, this,
            [this](QAction *a) { setProjection(static_cast<ProjectionMode>(a->data().toInt())); });

    QMenu *stereo = view->addMenu(QStringLiteral("Stereo &Mode"));
    stereo->setObjectName(QStringLiteral("mnuViewStereoMode"));
    stereoModes_ = addModeItems(stereo, kStereoModeItems,
                                storedMode(QStringLiteral("StereoMode"), kStereoModeNames, start.StereoKind), this);
    connect(stereoModes_, &QActionGroup::triggered, this,
            [this](QAction *a) { setStereoMode(static_cast<StereoMode>(a->data().toInt())); });
    panels_.render.setStereoMode(stereoMode());

    QAction *reset = view->addAction(QStringLiteral("Reset &View"));
    reset->setObjectName(QStringLiteral("mnuViewReset"));
    connect(reset, &QAction::triggered, this, &ViewCommands::mnuViewReset_Click);

    savedMenu_ = view->addMenu(QStringLiteral("&Saved Views"));
    savedMenu_->setObjectName(QStringLiteral("mnuViewSaved"));
    rebuildSavedViews();

    copyCommand_ = view->addAction(QStringLiteral("Copy View as &Command"));
    copyCommand_->setObjectName(QStringLiteral("mnuViewCopyCommand"));
    connect(copyCommand_, &QAction::triggered, this, &ViewCommands::mnuViewCopyCommand_Click);
    connect(view, &QMenu::aboutToShow, this, &ViewCommands::updateItems);
    updateItems();
}

ProjectionMode ViewCommands::projection() const
{
    return checkedMode(projections_, StartView().ProjectionKind);
}

StereoMode ViewCommands::stereoMode() const
{
    return checkedMode(stereoModes_, StartView().StereoKind);
}

QStringList ViewCommands::savedViewNames() const
{
    QStringList names;
    for (const SavedView &s : saved_)
        names << s.name;
    return names;
}

void ViewCommands::updateItems()
{
    // The command reads the scene from its file; a generated scene has none.
    if (copyCommand_)
        copyCommand_->setEnabled(gv_.FileLoaded && !gv_.SceneFile.empty());
}

void ViewCommands::setProjection(ProjectionMode mode)
{
    checkMode(projections_, static_cast<int>(mode));
    StoreUserSetting(kGroup, QStringLiteral("Projection"), QString::fromLatin1(ModeName(kProjectionNames, mode)));
    frontend_.RenderScene();
}

void ViewCommands::setStereoMode(StereoMode mode)
{
    checkMode(stereoModes_, static_cast<int>(mode));
    StoreUserSetting(kGroup, QStringLiteral("StereoMode"), QString::fromLatin1(ModeName(kStereoModeNames, mode)));
    panels_.render.setStereoMode(mode);
    frontend_.RenderScene();
}

void ViewCommands::mnuViewReset_Click()
{
    const ViewState start = StartView();
    panels_.rotation.resetRotation();
    panels_.translation.showTranslation(start.Translation);
    panels_.camera.showCamera(start.FieldOfView, start.ZoomZ, start.ZoomW);
    setProjection(start.ProjectionKind);
    setStereoMode(start.StereoKind);
}

bool ViewCommands::replaceAsked(const QString &name)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quadralis"),
                    QStringLiteral("A view named \"%1\" is saved already. Replace it?").arg(name),
                    QMessageBox::Yes | QMessageBox::No, &window_);
    box.setObjectName(QStringLiteral("dlgReplaceView"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void ViewCommands::mnuViewSaveCurrent_Click()
{
    QInputDialog dialog(&window_);
    dialog.setObjectName(QStringLiteral("dlgSaveView"));
    dialog.setWindowTitle(QStringLiteral("Save Current View"));
    dialog.setLabelText(QStringLiteral("Name of the view:"));
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.textValue().trimmed();
    if (name.isEmpty())
        return;
    const SavedView current{name, window_.viewState()};
    const auto same = std::find_if(saved_.begin(), saved_.end(), [&](const SavedView &s) { return s.name == name; });
    if (same == saved_.end())
        saved_.push_back(current);
    else if (replaceAsked(name))
        *same = current;
    else
        return;
    storeSavedViews();
    rebuildSavedViews();
}

void ViewCommands::restore(const ViewState &view)
{
    // The modes first: the check boxes' exclusion follows the stereo mode.
    setProjection(view.ProjectionKind);
    setStereoMode(view.StereoKind);
    panels_.render.showView(view);
    panels_.camera.showCamera(view.FieldOfView, view.ZoomZ, view.ZoomW);
    panels_.translation.showTranslation(view.Translation);
    // The loaded scene in the saved orientation, in one turn.
    ResetRotation(gv_);
    TransformAll(gv_, view.Orientation);
    frontend_.RenderScene();
}

void ViewCommands::rebuildSavedViews()
{
    savedMenu_->clear();
    QAction *save = savedMenu_->addAction(QStringLiteral("&Save Current View..."));
    save->setObjectName(QStringLiteral("mnuViewSaveCurrent"));
    connect(save, &QAction::triggered, this, &ViewCommands::mnuViewSaveCurrent_Click);
    if (!saved_.empty())
        savedMenu_->addSeparator();
    for (size_t i = 0; i < saved_.size(); ++i) {
        QString caption = saved_[i].name;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a name's "&" is no access key
        QAction *item = savedMenu_->addAction(caption);
        item->setObjectName(QStringLiteral("mnuViewSavedView(%1)").arg(i));
        const ViewState view = saved_[i].view;
        connect(item, &QAction::triggered, this, [this, view] { restore(view); });
    }
}

void ViewCommands::storeSavedViews() const
{
    QStringList names, texts;
    for (const SavedView &s : saved_) {
        names << s.name;
        texts << QString::fromStdString(SavedViewText(s.view));
    }
    StoreUserSetting(kGroup, QStringLiteral("SavedViewNames"), names);
    StoreUserSetting(kGroup, QStringLiteral("SavedViews"), texts);
}

void ViewCommands::mnuViewCopyCommand_Click()
{
    if (gv_.SceneFile.empty())
        return;
    // The file's whole path, so that the command draws it from any folder.
    const QString path = QFileInfo(QFile::decodeName(QByteArray::fromStdString(gv_.SceneFile))).absoluteFilePath();
    const DisplaySurface *display = window_.display(1);
    std::vector<std::string> arguments{"quadralis-cli", "render", QFile::encodeName(path).toStdString(), "-o",
                                       "view.png", "--size",
                                       std::to_string(display->width()) + "x" + std::to_string(display->height())};
    for (std::string &option : RenderOptionsOf(window_.viewState()))
        arguments.push_back(std::move(option));
    QGuiApplication::clipboard()->setText(QString::fromStdString(ShellCommandLine(arguments)));
}

}  // namespace quadralis
