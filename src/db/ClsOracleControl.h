#pragma once

#include <QObject>
#include <QString>

#include <functional>

struct ToolCommand;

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

    void CreateUser();
    void DropUser();
    void DMPImport();
    void DMPExport();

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
