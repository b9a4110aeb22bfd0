#pragma once

#include <QString>

// True when the path names an existing normal file (letter case ignored, wildcards expanded, folders
// and hidden files never count).
bool FileExists(const QString& path);
