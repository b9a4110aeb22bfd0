#pragma once

#include "DumpFile.h"
#include "Report.h"

#include <functional>
#include <string>

struct sqlite3;

namespace tools {

struct ImportOptions {
    bool ignore = false;  // objects that exist already are kept and their rows appended
    std::function<void()> beforeCommit;  // test hook: the last moment before the import commits
    std::function<void()> midCopy;       // test hook: halfway through a page copy
};

// Imports a verified dump into the open schema file of the target user, all in one transaction:
// a failure (thrown as DumpError with the IMP lines) or a kill leaves the schema as it was. The dump
// must still be the file ReadDump verified into header: one written to or replaced since is refused.
// Prints a line per table with its row count.
void ImportDump(sqlite3* target, const std::string& dumpPath, const DumpHeader& header,
                const ImportOptions& options, Report& report);

// "NAME" as the import shows a table's name.
std::string Quoted(const std::string& name);

// Lists the dump's contents as an import with SHOW=Y does, without importing.
void ShowDump(const DumpHeader& header, const std::string& dumpPath, const std::string& toUser, Report& report);

}  // namespace tools
