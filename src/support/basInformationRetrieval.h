#pragma once

#include <QString>

QString GetMachineName();                 // the host name, "????????" on failure
QString SpecialFolderKey(int index);      // "Desktop", "Program", "MyDocuments", ...; "" outside the table
QString GetSpecialFolder(int index);      // 0 desktop, 2 documents; raises RaisedError when unavailable
