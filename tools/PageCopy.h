#pragma once

#include "DumpFile.h"
#include "DumpImport.h"
#include "Report.h"

#include <string>

namespace tools {

// The fast path of an import into a target that owns no objects: the dump's image (a page-for-page
// copy of the exported schema) takes the place of the target's schema file.
//
// Holding the schema file's exclusive lock from before the target is checked until the copy is whole
// (a session of another process waits for it and never reads half a copy), it writes SQLite's own
// rollback journal of the target's pages, copies the image over the file inside the kernel, and
// commits by deleting the journal, as SQLite commits. A kill at any moment before leaves a hot
// journal, which the next connection to the file plays back: the target as it was. SQLite's online
// backup would do the same copy page by page (a read and a write per 4 KB page, about twice the time
// of cp); the journal is written by hand to SQLite's documented format so that the copy keeps near
// the speed of cp and SQLite itself still undoes a partial one. The dump must be the very file whose
// digest was verified, unwritten since (its identity is compared before and after the copy).
//
// Returns false, having changed nothing, when the path does not apply: the dump has no digest
// (format version 1), the target holds objects, another connection has the schema file open, or the
// files differ in page size, text encoding or auto-vacuum. Prints the same line per table as
// ImportDump, with the counts of the dump's list. Throws DumpError for a dump that changed since it
// was verified, SqliteFailure or std::runtime_error for other failures, the target as it was.
bool ImportByPageCopy(const std::string& schemaFile, const std::string& dumpPath, const DumpHeader& header,
                      const ImportOptions& options, Report& report);

}  // namespace tools
