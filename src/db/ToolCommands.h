#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Command lines of the export and import utilities, computed without running anything.
// Each command exists twice: as one line of text, the way it is typed (values inserted unchanged,
// blanks unquoted), and as the argument vector that is really started, one argument per
// keyword=value, so a path with blanks stays one argument.
struct ToolCommand {
    QString program;
    QStringList arguments;
    QString text;     // program, then the arguments joined by one blank
    QString logFile;  // where the utility writes its log
};

// user "/" password "@" host
QString ToolLogon(const QString& user, const QString& password, const QString& host);

// The dump and log folder of a path: its folder part, always ending in "/".
// Raises kErrInvalidArgument for a path without "/" (an empty path included: the utilities would
// otherwise write into the file system's root).
QString ToolFolder(const QString& dmpPath);

// user "@" host "_" yyyyMMddhhmmss (local time, 24-hour clock), case kept.
QString DumpBaseName(const QString& user, const QString& host, const QDateTime& at);

// exePath logon " owner=" owner " file=" dumpFile " Log=" logFile
ToolCommand ExportCommand(const QString& exePath, const QString& logon, const QString& owner,
                          const QString& dumpFile, const QString& logFile);

// exePath logon " file=" dumpFile " fromuser=" fromUser " touser=" toUser " Log=" logFile
ToolCommand ImportCommand(const QString& exePath, const QString& logon, const QString& dumpFile,
                          const QString& fromUser, const QString& toUser, const QString& logFile);
