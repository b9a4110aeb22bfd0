#include "DialogBoxRules.h"

#include "basIniControl.h"
#include "basPathSearch.h"

QString DialogBoxIniFileName() {
    return WithSeparator(AppPath()) + QStringLiteral("DialogBox.ini");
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

