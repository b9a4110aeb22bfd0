// exp: writes every object of one user of the local database into a dump file.
//   exp user/password@host OWNER=user FILE=file LOG=log

#include "DumpFile.h"
#include "Logon.h"
#include "Sqlite.h"
#include "Utility.h"
#include "localdb.h"

using localdb::SqliteFailure;

using namespace tools;

namespace {

const char* kUsage =
    "You can let Export prompt you for parameters by entering the EXP command followed by your\n"
    "username/password:\n"
    "\n"
    "     Example: EXP SCOTT/TIGER@ORCL\n"
    "\n"
    "Or you can control how Export runs by entering the EXP command followed by various arguments:\n"
    "\n"
    "     Format:  EXP KEYWORD=value\n"
    "     Example: EXP SCOTT/TIGER@ORCL OWNER=SCOTT FILE=scott.dmp LOG=scott.log\n"
    "\n"
    "Keyword    Description (Default)\n"
    "--------------------------------------------------------------\n"
    "USERID     username/password@host string\n"
    "OWNER      the user whose objects are exported (you)\n"
    "FILE       output file (expdat.dmp)\n"
    "LOG        log file of screen output\n"
    "PARFILE    parameter filename\n"
    "HELP       display this message (N)\n"
    "CONSISTENT, BUFFER, RECORDLENGTH, DIRECT, COMPRESS, STATISTICS, FEEDBACK: accepted and\n"
    "           without effect: every export is one read-consistent copy.\n";

std::string Literal(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// The owner's system privileges and roles, kept in the dump for information. A session that may not
// read them exports without them, with a warning.
std::vector<Grant> ReadGrants(localdb::Session& session, const std::string& owner, Report& report) {
    std::vector<Grant> grants;
    try {
        for (auto [kind, sql] : {std::pair<const char*, std::string>{"SYSTEM PRIVILEGE",
                                     "SELECT PRIVILEGE, ADMIN_OPTION FROM DBA_SYS_PRIVS WHERE GRANTEE = "},
                                 {"ROLE", "SELECT GRANTED_ROLE, ADMIN_OPTION FROM DBA_ROLE_PRIVS WHERE GRANTEE = "}}) {
            auto rows = session.query(sql + Literal(owner));
            while (rows->next()) grants.push_back({kind, rows->value(0).value_or(""), rows->value(1).value_or("") == "YES"});
        }
    } catch (const localdb::OraError& e) {
        report.warning("EXP-00008: ORACLE error " + std::to_string(e.code()) + " encountered");
        report.line(e.what());
        report.line("privileges and roles of " + owner + " are not in the export file");
        grants.clear();
    }
    return grants;
}

int Export(const std::vector<std::string>& arguments, Report& report) {
    const CommandLine line(arguments, {"OWNER", "FILE", "LOG", "CONSISTENT", "BUFFER", "RECORDLENGTH", "DIRECT",
                                       "COMPRESS", "STATISTICS", "FEEDBACK"});
    if (line.flag("HELP", false)) {
        report.screenOnly(kUsage);
        return 0;
    }
    std::unique_ptr<localdb::Session> session;
    try {
        session = OpenLogAndLogOn(line, "EXP-00028", "EXP", 56, report);
    } catch (const LogonFailed&) {
        return Failed(report, "EXP", "Export");
    }
    report.line("Export done in AL32UTF8 character set and AL16UTF16 NCHAR character set");
    report.line("");
    report.line("About to export specified users ...");

    const std::string owner = line.name("OWNER").value_or(session->user());
    const std::string file = line.value("FILE").value_or("expdat.dmp");
    std::filesystem::path schema;
    try {
        schema = session->schemaFile(owner);
    } catch (const localdb::OraError& e) {
        if (e.code() == 1435) report.line("EXP-00010: " + owner + " is not a valid username");
        else if (e.code() == 1031) report.line("EXP-00032: Non-DBAs may not export other users");
        else OracleError(report, "EXP", e.code(), e.what());
        return Failed(report, "EXP", "Export");
    }
    DumpHeader header;
    header.owner = owner;
    header.host = session->host();
    header.exportedBy = session->user();
    header.grants = ReadGrants(*session, owner, report);

    report.line(". exporting pre-schema procedural objects and actions");
    report.line(". about to export " + owner + "'s objects ...");
    report.line(". about to export " + owner + "'s tables via Conventional Path ...");
    try {
        const std::function<void()> stopAfterTable = StopWhenAsked("stop-after-table");
        header = WriteDump(schema.string(), file, header, [&](const DumpObject& table) {
            report.line(TableLine(". . exporting table", table.name, table.rows, " rows exported"));
            stopAfterTable();
        });
    } catch (const localdb::OraError& e) {
        OracleError(report, "EXP", e.code(), e.what());
        return Failed(report, "EXP", "Export");
    } catch (const SqliteFailure& e) {
        if ((e.code & 0xff) == SQLITE_CANTOPEN) report.line("EXP-00028: failed to open " + file + " for write");
        else report.line("EXP-00002: error in writing to export file\n" + std::string(e.what()));
        return Failed(report, "EXP", "Export");
    } catch (const std::exception& e) {
        report.line("EXP-00002: error in writing to export file\n" + std::string(e.what()));
        return Failed(report, "EXP", "Export");
    }
    report.line(". exporting indexes (" + std::to_string(header.count("index")) + ")");
    report.line(". exporting views (" + std::to_string(header.count("view")) + ")");
    report.line(". exporting sequence numbers (" + std::to_string(header.sequences()) + ")");
    report.line(". exporting triggers (" + std::to_string(header.count("trigger")) + ")");
    int privileges = 0;
    for (const Grant& g : header.grants) privileges += g.kind != "ROLE";
    report.line(". exporting system privileges (" + std::to_string(privileges) + ") and roles (" +
                std::to_string(header.grants.size() - privileges) + ") of " + owner + " for information");
    return Succeeded(report, "Export");
}

}  // namespace

int main(int argc, char** argv) {
    return RunUtility(argc, argv, {"Export", "EXP", "EXP-00019", "EXP-00002"}, Export);
}
