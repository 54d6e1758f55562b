#pragma once
// File > Open Recent: the last files opened (at most kRecentFiles, the most
// recent first), kept in the settings file's section "RecentFiles", with
// "Clear" below them.

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

namespace quadralis {

class RecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecentFiles = 8;

    // Fills `menu` (mnuFileRecent) from the settings.
    RecentFiles(QMenu *menu, QObject *parent);

    // Puts `path` first (once), drops what passes the limit, stores the list.
    void add(const QString &path);
    void clear();
    QStringList files() const { return files_; }

signals:
    // An entry was chosen.
    void chosen(const QString &path);

private:
    void store();
    void rebuild();

    QMenu *menu_;
    QStringList files_;
};

}  // namespace quadralis
