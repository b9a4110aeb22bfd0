#pragma once

#include <QString>

// The name of the first normal file (no folder, no hidden or special file), in name order, of the
// path's folder ("." without one) that fits the path's last component: * and ? as wildcards, letter
// case ignored, and an empty component (a path ending in "/") fits every file. "" when none fits or
// the folder does not exist. Raises RaisedError(kErrPathFileAccess, "FileExists") when the folder
// cannot be read.
QString FirstMatchingFile(const QString& path);

// True when the path names an existing normal file (letter case ignored, wildcards expanded, folders
// and hidden files never count).
bool FileExists(const QString& path);
