#pragma once

// The dump file: a SQLite database holding a copy of one user's schema file (taken with VACUUM INTO,
// so it is a read-consistent snapshot) plus three tables that describe it:
//   VELMORA$EXPORT  (KEY, VALUE)  format name and version, owner, host string, exporting user, time,
//                                 object counts
//   VELMORA$OBJECTS (ORDINAL, TYPE, NAME, TBL_NAME, BOOKKEEPING, ROWS)
//                                 every object of the owner, with the row count of each table
//   VELMORA$GRANTS  (KIND, NAME, ADMIN)  the owner's system privileges and roles, for information
// The file is written under a temporary name in the destination folder, synced and renamed, so the
// named file is either whole or absent.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace tools {

inline constexpr const char* kDumpFormat = "VELMORA-EXPORT";
inline constexpr int kDumpVersion = 1;
inline constexpr const char* kExportVersion = "EXPORT:V01.00.00";

struct DumpObject {
    std::string type;  // table, index, view, trigger
    std::string name;
    std::string table;  // the table an index or trigger belongs to
    std::string sql;
    bool bookkeeping = false;  // the engine's ORA$ tables and their indexes
    std::int64_t rows = 0;     // tables only
};

struct Grant {
    std::string kind;  // "SYSTEM PRIVILEGE" or "ROLE"
    std::string name;
    bool admin = false;
};

struct DumpHeader {
    int version = kDumpVersion;
    std::string owner;
    std::string host;
    std::string exportedBy;
    std::string created;  // local time, yyyy-mm-dd hh:mm:ss
    std::vector<DumpObject> objects;  // in creation order
    std::vector<Grant> grants;

    int count(const std::string& type, bool bookkeeping = false) const;
    std::int64_t sequences() const;  // rows of ORA$SEQUENCES
};

// A refusal of a dump file: the message lines an import prints (IMP-000nn first).
class DumpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Copies the open schema into dumpPath (replacing a file of that name) and describes it in the
// header. onTable is called for every user table once its rows are counted. Throws on failure and
// leaves neither dumpPath changed nor the temporary file behind.
DumpHeader WriteDump(sqlite3* schema, const std::string& dumpPath, DumpHeader header,
                     const std::function<void(const DumpObject&)>& onTable = {});

// Opens and verifies a dump: file readable (IMP-00002), a dump of this format (IMP-00010), whole
// (IMP-00009), undamaged (IMP-00008). Returns its header.
DumpHeader ReadDump(const std::string& dumpPath);

// True for the names that belong to the engine's bookkeeping (ORA$...).
bool IsBookkeeping(const std::string& name);

}  // namespace tools
