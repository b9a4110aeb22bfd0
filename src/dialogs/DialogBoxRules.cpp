#include "DialogBoxRules.h"

#include "basIniControl.h"
#include "basPathSearch.h"

QString DialogBoxIniFileName() {
    return WithSeparator(AppPath()) + QStringLiteral("DialogBox.ini");
}

namespace {
QString PlaceKey(const QString& user) { return QStringLiteral("PREV_") + user; }
}  // namespace

QString RememberedChooserPlace(const QString& user) {
    return IniRead(DialogBoxIniFileName(), QStringLiteral("COMMON"), PlaceKey(user));
}

void RememberChooserPlace(const QString& user, const QString& place) {
    IniWrite(DialogBoxIniFileName(), QStringLiteral("COMMON"), PlaceKey(user), place);
}

QString WithSeparator(const QString& folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}

QString WithDefaultExtension(const QString& path, const QString& mask) {
    if (mask.right(2) == QLatin1String(".*")) return path;
    const QString extension = mask.right(4);
    if (path.right(4).toUpper() == extension.toUpper()) return path;
    return path + extension;
}

