#include "basInformationRetrieval.h"

#include "RaisedError.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

#include <array>
#include <unistd.h>

namespace {

const std::array<const char*, 19> kSpecialFolderKeys = {
    "Desktop", "Program", "MyDocuments", "お気に入り", "Startup", "Recent", "StartMenu",
    "NetHood", "Font", "Template", "AllUserStartMenu", "AllUserProgram", "AllUserStartup",
    "AllUserDesktop", "AppData", "Cookies", "History", "IECache", "PrintHood"};

// The folder of the standard location, "" when the platform cannot name one.
QString standardFolder(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location);
}

// The last (system-wide) folder of a location's search list, "" when there is none.
QString systemFolder(QStandardPaths::StandardLocation location) {
    const QStringList folders = QStandardPaths::standardLocations(location);
    return folders.size() > 1 ? folders.last() : QString();
}

QString withSub(const QString& folder, const QString& sub) {
    return folder.isEmpty() ? QString() : folder + u'/' + sub;
}

QString xdgSystemConfigFolder() {
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    const QString first = dirs.split(u':', Qt::SkipEmptyParts).value(0);
    return first.isEmpty() ? QStringLiteral("/etc/xdg") : first;
}

// This desktop's counterpart of each key; "" where the desktop has no such folder (favourites,
// network places, printer shortcuts, the browser's own folders, shared desktop).
QString folderForKey(int index) {
    switch (index) {
    case 0: return standardFolder(QStandardPaths::DesktopLocation);
    case 1: case 6: return standardFolder(QStandardPaths::ApplicationsLocation);
    case 2: return standardFolder(QStandardPaths::DocumentsLocation);
    case 4: return withSub(standardFolder(QStandardPaths::GenericConfigLocation), QStringLiteral("autostart"));
    case 8: return standardFolder(QStandardPaths::FontsLocation);
    case 9: return withSub(QDir::homePath(), QStringLiteral("Templates"));
    case 10: case 11: return systemFolder(QStandardPaths::ApplicationsLocation);
    case 12: return xdgSystemConfigFolder() + QStringLiteral("/autostart");
    case 14: return standardFolder(QStandardPaths::GenericDataLocation);
    case 17: return standardFolder(QStandardPaths::GenericCacheLocation);
    default: return QString();
    }
}

}  // namespace

QString GetMachineName() {
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return QStringLiteral("????????");
    return QString::fromLocal8Bit(buffer);
}

QString SpecialFolderKey(int index) {
    if (index < 0 || index >= int(kSpecialFolderKeys.size())) return QString();
    return QString::fromUtf8(kSpecialFolderKeys[index]);
}

QString GetSpecialFolder(int index) {
    const QString folder = folderForKey(index);
    // The desktop and the documents folder are what the chooser's shortcuts rely on: without
    // them the lookup has failed, and the caller is told so.
    if (folder.isEmpty() && (index == 0 || index == 2))
        throw RaisedError(kErrPathNotFound, QStringLiteral("GetSpecialFolder"),
                          QStringLiteral("特殊フォルダ %1 が見つかりません。").arg(SpecialFolderKey(index)));
    return folder;
}
