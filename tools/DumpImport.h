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
// a failure (thrown as DumpError with the IMP lines) or a kill leaves the schema as it was.
// Prints a line per table with its row count.
void ImportDump(sqlite3* target, const std::string& dumpPath, const DumpHeader& header,
                const ImportOptions& options, Report& report);

// The fast path for a target that owns no objects: copies the dump's image page by page into the
// target's schema file with SQLite's online backup, in one transaction of the schema file, holding
// the file's exclusive lock from before the target is checked until the copy is whole (a session of
// another process waits for it and never sees half a copy). Returns false, having changed nothing,
// when the path does not apply: the dump has no digest (format version 1), the target holds objects,
// another connection has the schema file open, or the files differ in page size, text encoding or
// auto-vacuum. Prints the same line per table as ImportDump, with the counts of the dump's list.
bool ImportByPageCopy(const std::string& schemaFile, const std::string& dumpPath, const DumpHeader& header,
                      const ImportOptions& options, Report& report);

// Lists the dump's contents as an import with SHOW=Y does, without importing.
void ShowDump(const DumpHeader& header, const std::string& dumpPath, const std::string& toUser, Report& report);

}  // namespace tools
