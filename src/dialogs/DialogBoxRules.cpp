#include "DialogBoxRules.h"

#include "basIniControl.h"

#include <QDir>
#include <QFileInfo>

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

QString OnDiskSpelling(const QString& path) {
    const QFileInfo info(path);
    if (info.isFile()) return path;
    const int slash = path.lastIndexOf('/');
    if (slash < 0) return path;
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0) return folder + f;
    return path;
}
