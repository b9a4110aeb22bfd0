#pragma once

#include <QString>

class frmMain;

// The program's version as major "." minor "." revision (2.1.2 for 2.1.0.2); set by StartProgram.
extern QString gVersion;

// The version text of this build, from the version the build records.
QString VersionText();

// The program's name and full version (2.1.0.2) for Qt and the desktop; usable before the
// application object exists.
void SetApplicationIdentity();

// The start routine. Refuses a second copy (a warning, then false: the caller ends at once);
// otherwise sets the version, shows the splash and returns true (the caller runs the event loop).
// lockPath: the single-copy lock; only tests pass their own.
bool StartProgram(const QString& lockPath = QString());

// Creates, loads and shows a new main window without waiting.
frmMain* ShowMainWindow();
