#include "ui/main/SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace quadralis {

namespace {

// Nothing at `path` (not even a dangling link), or a regular file reached
// directly or through symbolic links.
bool absentOrRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISLNK(info.st_mode) && ::stat(name.constData(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode);
}

}  // namespace

QString SettingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quadralis/Quadralis.conf");
}

namespace {

// Runs `use` on the settings file where it may be opened (see
// StoreUserSettings); false where it may not.
template <class Use>
bool withSettingsFile(Use use)
{
    const QString path = SettingsFilePath();
    // Checked before QSettings exists: it reads the file, and locks it, as it is made.
    if (!absentOrRegularFile(path) || !absentOrRegularFile(path + QStringLiteral(".lock")))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    use(settings);
    return true;
}

// Sets entries of section `group` through `set` and writes the file.
bool storeInGroup(const QString &group, const std::function<void(QSettings &)> &set)
{
    bool stored = false;
    const bool opened = withSettingsFile([&](QSettings &settings) {
        settings.beginGroup(group);
        set(settings);
        settings.endGroup();
        settings.sync();
        stored = settings.status() == QSettings::NoError;
    });
    return opened && stored;
}

}  // namespace

bool StoreUserSettings(const QString &group, std::initializer_list<std::pair<QString, QString>> entries)
{
    return storeInGroup(group, [&](QSettings &settings) {
        for (const auto &[key, value] : entries)
            settings.setValue(key, value);
    });
}

bool StoreUserSetting(const QString &group, const QString &key, const QVariant &value)
{
    return storeInGroup(group, [&](QSettings &settings) { settings.setValue(key, value); });
}

QVariant ReadUserSetting(const QString &group, const QString &key)
{
    QVariant value;
    withSettingsFile([&](QSettings &settings) { value = settings.value(group + QLatin1Char('/') + key); });
    return value;
}

}  // namespace quadralis
