#pragma once
// The per-user settings: the window's place stored at exit, and the files
// opened last.

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace quadralis {

// The settings file: $XDG_CONFIG_HOME/Quadralis/Quadralis.conf (~/.config when
// unset), where QSettings keeps the application's INI file.
QString SettingsFilePath();

// Stores `entries` (key, text) in section `group` of the settings file. Writes
// only where the file is absent or a regular file (a symbolic link to one is
// fine), and so is the lock file QSettings takes beside it; otherwise stores
// nothing and returns false. Reading a FIFO there would block for good, and
// the rename that puts the new file in place would replace a device node.
bool StoreUserSettings(const QString &group, std::initializer_list<std::pair<QString, QString>> entries);

// One entry of any type QSettings keeps (a list of texts, say), stored as
// StoreUserSettings stores, under the same conditions.
bool StoreUserSetting(const QString &group, const QString &key, const QVariant &value);

// The entry `key` of section `group`; invalid where there is none, or where
// the settings file (or its lock) is something other than a regular file.
QVariant ReadUserSetting(const QString &group, const QString &key);

}  // namespace quadralis
