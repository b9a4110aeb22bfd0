#include "basPathControl.h"

#include "RaisedError.h"

QString GetDriveName(const QString& path) {
    const qsizetype first = path.indexOf(u'/');
    return first < 0 ? QString() : path.left(first + 1);
}

namespace {

bool isBlank(const QString& s) {
    for (QChar c : s)
        if (c != u' ') return false;
    return true;
}

}  // namespace

QString GetFolderName(const QString& path) {
    if (isBlank(path)) return QString();
    const qsizetype last = path.lastIndexOf(u'/');
    if (last < 0)
        throw RaisedError(kErrInvalidArgument, QStringLiteral("GetFolderName"),
                          QStringLiteral("パスに区切り文字 \"/\" がありません: %1").arg(path));
    // A bare drive ("C:", or "" before a leading "/") gets its separator back like any folder.
    QString folder = path.left(last);
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

QString GetFileName(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}
