#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts a command-line utility with an argument vector (no shell) and waits for its end without a
// time-out. While it runs, the program's windows keep repainting but user input is held back, and
// every line the utility prints is handed to onLine. A utility that cannot be started, crashes or
// ends with an exit status other than 0 raises RaisedError(kProgramError, source, ...) whose
// description names the utility's last output line and its log file.
void RunToolAndWait(const QString& program, const QStringList& arguments, const QString& logFile,
                    const QString& source,
                    const std::function<void(const QString&)>& onLine = {});
