#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts a command-line utility with an argument vector (no shell) and waits for its end without a
// time-out. While it runs, the program's windows keep repainting but user input is held back, and
// every line the utility prints is handed to onLine. The run succeeded only when the utility exits
// with 0 AND its closing line says it terminated successfully (with or without warnings), as export
// and import utilities end: exit status 0 alone proves nothing (a wrong program, a utility that only
// printed its usage). Anything else raises RaisedError(kProgramError, source, ...) whose description
// is the cause (the utility's own error line, or why it could not run) and, on a second line,
// "ログ: <log file>".
void RunToolAndWait(const QString& program, const QStringList& arguments, const QString& logFile,
                    const QString& source,
                    const std::function<void(const QString&)>& onLine = {});

// True when a utility's closing line reports a successful end ("Import terminated successfully
// with warnings." and the like).
bool ReportsSuccess(const QString& closingLine);
