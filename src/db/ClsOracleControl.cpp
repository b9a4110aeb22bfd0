#include "ClsOracleControl.h"

#include "ToolCommands.h"
#include "ToolRun.h"
#include "basOraCommon.h"

#include <QDateTime>

ClsOracleControl::ClsOracleControl(QObject* parent) : QObject(parent) {}

QString ClsOracleControl::DumpBaseName() const {
    return ::DumpBaseName(FromUser, gHostString, QDateTime::currentDateTime());
}

void ClsOracleControl::DMPExport() {
    const QString folder = ToolFolder(DmpPath);
    const QString dumpFile = folder + DumpBaseName() + ".DMP";
    // The log name takes the clock again: both names carry the time of their own moment.
    DMPExportTo(dumpFile, folder + "EXP_" + DumpBaseName() + ".log");
}

void ClsOracleControl::DMPExportTo(const QString& dumpFile, const QString& logFile) {
    RunTool(ExportCommand(ExportExePath, ToolLogon(gUserName, gPassword, Connection), FromUser,
                          dumpFile, logFile),
            QStringLiteral("DMPExport"));
}

void ClsOracleControl::DMPImport() {
    if (FromUser.trimmed().isEmpty()) FromUser = ToUser;
    DMPImportLoggedTo(ToolFolder(DmpPath) + "IMP_" + DumpBaseName() + ".log");
}

void ClsOracleControl::DMPImportLoggedTo(const QString& logFile) {
    if (FromUser.trimmed().isEmpty()) FromUser = ToUser;
    RunTool(ImportCommand(ImportExePath, ToolLogon(gUserName, gPassword, Connection), DmpPath,
                          FromUser, ToUser, logFile),
            QStringLiteral("DMPImport"));
}

void ClsOracleControl::RunTool(const ToolCommand& command, const QString& source) {
    RunToolAndWait(command.program, command.arguments, command.logFile, source,
                   [this](const QString& line) { emit ToolOutput(line); });
}
