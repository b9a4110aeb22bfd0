#pragma once

#include <QString>
#include <QStringList>

// The name of the first normal file (no folder, no hidden or special file), in name order, of the
// path's folder ("." without one) that fits the path's last component: * and ? as wildcards, letter
// case ignored, and an empty component (a path ending in "/") fits every file. "" when none fits or
// the folder does not exist. Raises RaisedError(kErrPathFileAccess, "FileExists") when the folder
// cannot be read.
QString FirstMatchingFile(const QString& path);

// True when the path names an existing normal file (letter case ignored, wildcards expanded, folders
// and hidden files never count).
bool FileExists(const QString& path);

// The files a path names when letter case is ignored, as full paths spelled as on disk, in name
// order: just the path when it names a file exactly, otherwise every file of its folder whose name
// equals the last component in another case (several when names differ only in case). Empty when
// none does or the path names a folder.
QStringList OnDiskSpellings(const QString& path);

// The file a path names, spelled as on disk (the first of OnDiskSpellings); the path unchanged when
// it names none. The checks of the screens ignore letter case, the file system does not.
QString OnDiskSpelling(const QString& path);
