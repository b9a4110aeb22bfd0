#include "InputChecks.h"

#include "RaisedError.h"
#include "basPathControl.h"
#include "basPathSearch.h"

#include <QFileInfo>

const InputCheck* FirstFailedCheck(const InputChecks& checks) {
    for (const InputCheck& check : checks)
        if (check.fails()) return &check;
    return nullptr;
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

QString WithFinalSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool FolderFound(const QString& folder) {
    if (folder.isEmpty()) return false;
    // A search of "<folder>/" finds at least the folder's own "." entry when it exists.
    const QFileInfo info(WithFinalSeparator(folder));
    return info.exists() && info.isDir();
}

QString ToolToRun(const QString& path) {
    const QString onDisk = OnDiskSpelling(path);
    return FileFound(onDisk) ? QFileInfo(onDisk).absoluteFilePath() : onDisk;
}
