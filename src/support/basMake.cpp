#include "basMake.h"

#include "RaisedError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>

namespace {

void createFolder(const QString& path) {
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) return;
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
        throw RaisedError(kErrPathNotFound, QStringLiteral("MakeFolders"),
                          QStringLiteral("パスが見つかりません: %1").arg(path));
    throw RaisedError(kErrPathFileAccess, QStringLiteral("MakeFolders"),
                      QStringLiteral("フォルダを作成できません: %1").arg(path));
}

}  // namespace

void MakeFolders(const QString& path) {
    if (path.isEmpty())
        throw RaisedError(kErrInvalidArgument, QStringLiteral("MakeFolders"),
                          QStringLiteral("パスが指定されていません。"));
    const QStringList parts = path.split(u'/');
    // The first component is the drive ("" before a leading "/"): never tested nor created.
    QString built = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        built += u'/' + parts[i];
        // A level that exists as a file is left alone; the next level then fails to be created.
        if (!QFileInfo::exists(built)) createFolder(built);
    }
}
