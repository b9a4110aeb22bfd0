#include "basPathSearch.h"

#include "RaisedError.h"
#include "basPathControl.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// "*" and "?" as the directory search knows them; every other character stands for itself
// (brackets included), and letter case does not matter.
QRegularExpression wildcardPattern(const QString& pattern) {
    QString rx;
    for (QChar c : pattern) {
        if (c == u'*')
            rx += QStringLiteral(".*");
        else if (c == u'?')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption);
}

// The first normal file (no folder, no hidden or special file) of the folder whose name fits the
// pattern, in name order; an empty pattern fits every file. "" when none fits.
QString firstMatch(const QString& folder, const QString& pattern) {
    QDir dir(folder);
    if (!dir.exists()) return QString();
    if (!QFileInfo(dir.path()).isReadable())
        throw RaisedError(kErrPathFileAccess, QStringLiteral("FileExists"),
                          QStringLiteral("フォルダを読めません: %1").arg(folder));
    const QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    if (pattern.isEmpty()) return names.value(0);
    const QRegularExpression rx = wildcardPattern(pattern);
    for (const QString& name : names)
        if (rx.match(name).hasMatch()) return name;
    return QString();
}

}  // namespace

QString FirstMatchingFile(const QString& path) {
    const qsizetype last = path.lastIndexOf(u'/');
    const QString folder = last < 0 ? QStringLiteral(".") : path.left(last + 1);
    return firstMatch(folder, GetFileName(path));
}

bool FileExists(const QString& path) {
    const QString pattern = GetFileName(path);
    // A pattern never equals the name it found unless it named that file; a path ending in "/"
    // counts only when the folder holds no file at all.
    return FirstMatchingFile(path).toLower() == pattern.toLower();
}

QStringList OnDiskSpellings(const QString& path) {
    if (QFileInfo(path).isFile()) return {path};
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);  // "" for a name in the current folder
    const QString name = path.mid(slash + 1);
    if (name.isEmpty()) return {};
    QStringList found;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (f.compare(name, Qt::CaseInsensitive) == 0) found << folder + f;
    return found;
}

QString OnDiskSpelling(const QString& path) {
    // Names that differ only in case: the first in name order, as the file lists show them.
    return OnDiskSpellings(path).value(0, path);
}
