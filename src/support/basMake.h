#pragma once

#include <QString>

// Creates every missing folder level of the path, in order. Raises RaisedError on failure.
void MakeFolders(const QString& path);
