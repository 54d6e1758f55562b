#include "ui/main/RecentFiles.h"

#include "ui/main/SettingsStore.h"

#include <QAction>
#include <QMenu>

namespace quadralis {

namespace {
const QString kGroup = QStringLiteral("RecentFiles");
const QString kKey = QStringLiteral("Files");
}  // namespace

RecentFiles::RecentFiles(QMenu *menu, QObject *parent) : QObject(parent), menu_(menu)
{
    files_ = ReadUserSetting(kGroup, kKey).toStringList().mid(0, kRecentFiles);
    rebuild();
}

void RecentFiles::add(const QString &path)
{
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > kRecentFiles)
        files_.removeLast();
    store();
}

void RecentFiles::clear()
{
    files_.clear();
    store();
}

void RecentFiles::store()
{
    // Where the settings file is no file the list still serves this session.
    StoreUserSetting(kGroup, kKey, files_);
    rebuild();
}

void RecentFiles::rebuild()
{
    // An entry may be rebuilt away from inside its own triggered signal.
    for (QAction *old : menu_->actions()) {
        menu_->removeAction(old);
        old->setObjectName(QString());
        old->deleteLater();
    }
    for (int i = 0; i < files_.size(); ++i) {
        const QString path = files_[i];
        // "&1 /path/to/file", the ampersands of the path shown as they are.
        QAction *entry = menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString(path).replace('&', "&&")));
        entry->setObjectName(QStringLiteral("mnuFileRecent(%1)").arg(i));
        connect(entry, &QAction::triggered, this, [this, path] { emit chosen(path); });
    }
    menu_->addSeparator();
    QAction *clearAll = menu_->addAction(QStringLiteral("&Clear"));
    clearAll->setObjectName(QStringLiteral("mnuFileRecentClear"));
    clearAll->setEnabled(!files_.isEmpty());
    connect(clearAll, &QAction::triggered, this, &RecentFiles::clear);
}

}  // namespace quadralis
