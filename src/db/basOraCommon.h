#pragma once

#include "OraComponent.h"

#include <QString>
#include <memory>

class QComboBox;
class QListWidget;

// The shared session of the program.
extern QString gHostString;
extern QString gUserName;
extern QString gPassword;
extern std::shared_ptr<OraSession> gOraSession;
extern std::shared_ptr<OraDatabase> gOraDatabase;

void OraOpen();   // raises the component's error
void OraClose();  // never raises

// Fills the list with the database's user names in query order; nothing selected. Raises on failure.
void FillUserList(QComboBox* list);
void FillUserList(QListWidget* list);
