#pragma once

#include <QString>

// Path helpers with "/" as the separator.
QString GetDriveName(const QString& path);   // up to and including the first "/"; "" without one
QString GetFolderName(const QString& path);  // folder part ending in "/"; raises kErrInvalidArgument without "/"
QString GetFileName(const QString& path);    // after the last "/"
