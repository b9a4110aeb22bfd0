#include "InputChecks.h"

#include "DialogBoxRules.h"
#include "RaisedError.h"
#include "basPathControl.h"
#include "basPathSearch.h"

#include <QFileInfo>

const InputCheck* FirstFailedCheck(const InputChecks& checks) {
    for (const InputCheck& check : checks)
        if (check.fails()) return &check;
    return nullptr;
}

QString AboutUser(const QString& user, const QString& tail) {
    return QStringLiteral("ﾕｰｻﾞｰ[ ") + user + QStringLiteral(" ]") + tail;
}

QString FirstFileFound(const QString& path) {
    if (path.isEmpty()) return QString();
    try {
        return FirstMatchingFile(path);
    } catch (const RaisedError&) {
        // A folder that cannot be read holds nothing the search finds.
        return QString();
    }
}

bool FileFound(const QString& path) {
    if (path.isEmpty()) return false;
    try {
        return FileExists(path);
    } catch (const RaisedError&) {
        return false;
    }
}

bool FolderFound(const QString& folder) {
    if (folder.isEmpty()) return false;
    // A search of "<folder>/" finds at least the folder's own "." entry when it exists.
    const QFileInfo info(WithSeparator(folder));
    return info.exists() && info.isDir();
}

QString ToolToRun(const QString& path) {
    const QString onDisk = OnDiskSpelling(path);
    return FileFound(onDisk) ? QFileInfo(onDisk).absoluteFilePath() : onDisk;
}
