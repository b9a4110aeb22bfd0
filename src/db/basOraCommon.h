#pragma once

#include "OraComponent.h"

#include <QString>
#include <QStringList>
#include <memory>

// The shared session of the program.
extern QString gHostString;
extern QString gUserName;
extern QString gPassword;
extern std::shared_ptr<OraSession> gOraSession;
extern std::shared_ptr<OraDatabase> gOraDatabase;

void OraOpen();   // raises the component's error
void OraClose();  // never raises

// The database's user names in query order, for a screen to fill its user list with. Raises on
// failure (no open session, or a login that may not read the user table).
QStringList FillUserList();
