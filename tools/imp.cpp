// imp: imports the objects of a dump file written by exp into a user of the local database.
//   imp user/password@host FILE=file FROMUSER=owner TOUSER=user LOG=log [IGNORE=Y] [SHOW=Y]

#include "DumpImport.h"
#include "PageCopy.h"
#include "Logon.h"
#include "Sqlite.h"
#include "Utility.h"
#include "localdb.h"

using localdb::Connection;
using localdb::exec;
using localdb::SqliteFailure;

using namespace tools;

namespace {

const char* kUsage =
    "You can let Import prompt you for parameters by entering the IMP command followed by your\n"
    "username/password:\n"
    "\n"
    "     Example: IMP SCOTT/TIGER@ORCL\n"
    "\n"
    "Or you can control how Import runs by entering the IMP command followed by various arguments:\n"
    "\n"
    "     Format:  IMP KEYWORD=value\n"
    "     Example: IMP SYSTEM/MANAGER@ORCL FILE=scott.dmp FROMUSER=SCOTT TOUSER=BLAKE LOG=imp.log\n"
    "\n"
    "Keyword    Description (Default)\n"
    "--------------------------------------------------------------\n"
    "USERID     username/password@host string\n"
    "FILE       input file (expdat.dmp)\n"
    "FROMUSER   the owner of the objects in the file\n"
    "TOUSER     the user to import into (FROMUSER); it must exist\n"
    "FULL       import the whole file into its owner (N)\n"
    "IGNORE     ignore create errors of existing objects and append their rows (N)\n"
    "SHOW       just list file contents (N)\n"
    "LOG        log file of screen output\n"
    "PARFILE    parameter filename\n"
    "HELP       display this message (N)\n"
    "BUFFER, RECORDLENGTH, COMMIT, STATISTICS, FEEDBACK: accepted and without effect: every import\n"
    "           is one transaction.\n";

int Import(const std::vector<std::string>& arguments, Report& report) {
    const CommandLine line(arguments, {"FILE", "LOG", "FROMUSER", "TOUSER", "FULL", "IGNORE", "SHOW", "BUFFER",
                                       "RECORDLENGTH", "COMMIT", "STATISTICS", "FEEDBACK"});
    if (line.flag("HELP", false)) {
        report.screenOnly(kUsage);
        return 0;
    }
    const bool full = line.flag("FULL", false);
    const bool ignore = line.flag("IGNORE", false);
    const bool show = line.flag("SHOW", false);
    if (full && line.has("FROMUSER")) throw ParameterError("IMP-00024: Only one mode (TABLES, FROMUSER, or FULL) can be specified");
    if (!full && !line.has("FROMUSER"))
        throw ParameterError("IMP-00031: Must specify FULL=Y or provide FROMUSER/TOUSER or TABLES arguments");
    std::unique_ptr<localdb::Session> session;
    try {
        session = OpenLogAndLogOn(line, "IMP-00021", "IMP", 58, report);
    } catch (const LogonFailed&) {
        return Failed(report, "IMP", "Import");
    }
    report.line("");

    const std::string file = line.value("FILE").value_or("expdat.dmp");
    DumpHeader header;
    try {
        header = ReadDump(file);
    } catch (const DumpError& e) {
        report.line(e.what());
        return Failed(report, "IMP", "Import");
    }
    report.line(std::string("Export file created by ") + kExportVersion + " via conventional path");
    if (!header.digestVerified) report.warning(kUnverifiedWarning);
    if (header.exportedBy != session->user())
        report.line("Warning: the objects were exported by " + header.exportedBy + ", not by you");
    report.line("import done in AL32UTF8 character set and AL16UTF16 NCHAR character set");

    const std::string fromUser = full ? header.owner : *line.name("FROMUSER");
    const std::string toUser = line.name("TOUSER").value_or(fromUser);
    if (fromUser != header.owner) {
        // Oracle's import only warns here and ends "successfully" having imported nothing; a caller
        // that trusts the exit status must see the failure, and whoever chose the file its owner.
        report.line("IMP-00034: Warning: FromUser \"" + fromUser + "\" not found in export file; it holds the objects of \"" +
                    header.owner + "\"");
        return Failed(report, "IMP", "Import");
    }
    try {
        // The target user and the right to write its schema are checked with SHOW=Y too: a caller
        // asks SHOW=Y whether the real import would run.
        const std::string schema = session->schemaFile(toUser).string();
        if (show) {
            ShowDump(header, file, toUser, report);
            return Succeeded(report, "Import");
        }
        report.line(". importing " + fromUser + "'s objects into " + toUser);
        const ImportOptions options{ignore, StopWhenAsked("stop-before-commit"), StopWhenAsked("stop-in-copy")};
        if (!ImportByPageCopy(schema, file, header, options, report)) {
            Connection target(localdb::openSchemaConnection(schema));
            exec(target.get(), "PRAGMA mmap_size = 0");
            ImportDump(target.get(), file, header, options, report);
            target.close();
        }
    } catch (const localdb::OraError& e) {
        OracleError(report, "IMP", e.code(), e.what());
        return Failed(report, "IMP", "Import");
    } catch (const DumpError& e) {
        report.line(e.what());
        return Failed(report, "IMP", "Import");
    } catch (const SqliteFailure& e) {
        report.line(std::string("IMP-00017: following statement failed with an error of the local database:\n") + e.what());
        return Failed(report, "IMP", "Import");
    }
    return Succeeded(report, "Import");
}

}  // namespace

int main(int argc, char** argv) {
    return RunUtility(argc, argv, {"Import", "IMP", "IMP-00022", "IMP-00000"}, Import);
}
