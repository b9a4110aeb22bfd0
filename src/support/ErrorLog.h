#pragma once

#include "RaisedError.h"

#include <QString>

#include <exception>

// A failure that a screen reports with its own fixed message keeps its error for diagnosis: the
// number, source and description go to standard error as one line.
//
// Usage, at a screen's boundary:
//   try { control.DMPExport(); } catch (...) { LogCurrentError(QStringLiteral("ｴｸｽﾎﾟｰﾄ")); ok = false; }

// "<context>: error <number> (<source>): <description>" on one line; for RaisedError the number is
// shown in hexadecimal from the object-error base on (800403E9) and in decimal below it (1017).
// Other exceptions give their what() text, anything else "unknown error".
QString ErrorLine(const QString& context, const std::exception_ptr& error);

// What a screen shows under its failure message: the error's own description as it came (the
// database's "ORA-01017: ..." line, a utility's error line and its log file); for other exceptions
// their what() text.
QString ErrorCause(const std::exception_ptr& error);

// The error as the program's one error type: a RaisedError as it is; another exception as
// kProgramError from `source` with its what() text; anything else (or none) "unknown error".
RaisedError AsRaisedError(const std::exception_ptr& error, const QString& source);

// Writes ErrorLine to standard error.
void LogError(const QString& context, const std::exception_ptr& error);
// LogError for the exception being handled. Call only inside a catch block.
void LogCurrentError(const QString& context);
