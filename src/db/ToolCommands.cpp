#include "ToolCommands.h"

#include "RaisedError.h"
#include "basPathControl.h"

QString ToolLogon(const QString& user, const QString& password, const QString& host) {
    return user + "/" + password + "@" + host;
}

QString ToolFolder(const QString& dmpPath) {
    if (!dmpPath.contains('/'))
        throw RaisedError(kErrInvalidArgument, QStringLiteral("GetFolderName"),
                          QStringLiteral("ダンプのパスにフォルダがありません: \"%1\"").arg(dmpPath));
    QString folder = GetFolderName(dmpPath);
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

QString DumpBaseName(const QString& user, const QString& host, const QDateTime& at) {
    return user + "@" + host + "_" + at.toString(QStringLiteral("yyyyMMddHHmmss"));
}

namespace {

ToolCommand Command(const QString& exePath, const QStringList& arguments, const QString& logFile) {
    ToolCommand command;
    command.program = exePath;
    command.arguments = arguments;
    command.text = QStringList{exePath, arguments.join(' ')}.join(' ');
    command.logFile = logFile;
    return command;
}

}  // namespace

ToolCommand ExportCommand(const QString& exePath, const QString& logon, const QString& owner,
                          const QString& dumpFile, const QString& logFile) {
    return Command(exePath,
                   {logon, "owner=" + owner, "file=" + dumpFile, "Log=" + logFile}, logFile);
}

ToolCommand ImportCommand(const QString& exePath, const QString& logon, const QString& dumpFile,
                          const QString& fromUser, const QString& toUser, const QString& logFile) {
    return Command(exePath,
                   {logon, "file=" + dumpFile, "fromuser=" + fromUser, "touser=" + toUser,
                    "Log=" + logFile},
                   logFile);
}
