#pragma once

#include "RaisedError.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct ToolCommand;

// What CreateUser reads of the reference user before it changes anything.
struct UserProfile {
    QStringList privileges;  // system privileges granted directly, in query order
    QStringList roles;       // roles granted directly, in query order
    QString defaultTablespace;
    QString temporaryTablespace;
};

// The operations object: one per screen action. Properties are plain texts, empty when new.
// Every failure of a method reaches the caller as a raised RaisedError.
class ClsOracleControl : public QObject {
    Q_OBJECT
public:
    explicit ClsOracleControl(QObject* parent = nullptr);

    QString Connection;
    QString ToUser;
    QString ToPassword;
    QString FromUser;
    QString FromPassword;
    QString ImportExePath;
    QString ExportExePath;
    QString DmpPath;

    // DropUser's question when the plain drop is refused: line 1 and line 2 of the question, true
    // for yes. The screen sets it (to its yes/no box); unset, the answer is no.
    std::function<bool(const QString& line1, const QString& line2)> ConfirmCascade;
    // The database's refusal of DropUser's plain drop, set before the question is asked: a caller
    // without a person to ask (the command line) reports it instead of "削除中止".
    std::optional<RaisedError> DropRefusal;

    void CreateUser();
    void DropUser();
    void DMPImport();
    void DMPExport();
    // DMPExport and DMPImport with the dump and log files named by the caller.
    void DMPExportTo(const QString& dumpFile, const QString& logFile);
    void DMPImportLoggedTo(const QString& logFile);

    // Restore mode only: called by CreateUser after it has read the user and before it drops it.
    // An error raised here stops CreateUser before the drop and reaches its caller unchanged.
    std::function<void(const UserProfile&)> BeforeDrop;

signals:
    void Progress();
    void Initialize();
    // The running utility's latest output line, for the running panels to show.
    void ToolOutput(const QString& line);

private:
    // FromUser "@" gHostString "_" the current local time as yyyyMMddhhmmss.
    QString DumpBaseName() const;
    void RunTool(const ToolCommand& command, const QString& source);
};
