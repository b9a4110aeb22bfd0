#pragma once

// The dump file (format version 2), three parts one after the other:
//   1. the image: a page-for-page copy of one user's schema file, taken in one transaction (a
//      read-consistent snapshot). SQLite opens the dump as this database: the header's page
//      count ends it, the bytes after it are not SQLite's.
//   2. the description: a small serialized SQLite database with three tables
//        VELMORA$EXPORT  (KEY, VALUE)  format name and version, owner, host string, exporting user,
//                                      time, object counts
//        VELMORA$OBJECTS (ORDINAL, TYPE, NAME, TBL_NAME, BOOKKEEPING, ROWS)
//                                      every object of the owner, with the row count of each table
//        VELMORA$GRANTS  (KIND, NAME, ADMIN)  the owner's system privileges and roles, for information
//   3. the trailer (48 bytes): "VELMORA-DUMP-V2\n", the sizes of parts 1 and 2 (64-bit little
//      endian), and the XXH3-128 digest (canonical form) of every byte of the file before it.
// Since the image is the schema as it was, an import into an empty schema can copy it page by page.
// Version 1 dumps hold the three tables inside the image and carry no digest; they are still read.
// The file is written under a temporary name in the destination folder (mode 0600), synced and
// renamed, so the named file is either whole or absent.

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace tools {

inline constexpr const char* kDumpFormat = "VELMORA-EXPORT";
inline constexpr int kDumpVersion = 2;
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
    bool digestVerified = false;  // every byte checked against the digest (version 2 and later)
    std::int64_t imageBytes = 0;  // the length of the schema image at the start of the file
    std::string identity;  // the verified file's device, inode, size and change times (FileIdentity)
    std::string owner;
    std::string host;
    std::string exportedBy;
    std::string created;  // local time, yyyy-mm-dd hh:mm:ss
    std::vector<DumpObject> objects;  // in creation order
    std::vector<Grant> grants;

    int count(const std::string& type) const;  // the user's objects of a type, bookkeeping left out
    std::int64_t sequences() const;  // rows of ORA$SEQUENCES
};

// A refusal of a dump file: the message lines an import prints (IMP-000nn first).
class DumpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Copies the schema file into dumpPath (replacing a file of that name) and describes it in the
// header. onTable is called for every user table once its rows are counted. Throws on failure and
// leaves neither dumpPath changed nor the temporary file behind.
//
// The copy is one snapshot. When the schema's write lock is free, the export takes it (other
// sessions read on; a commit waits until the copy is taken) and, when every committed page is in
// the schema file itself (its WAL checkpointed to its end, which the export asks for), copies the
// file's bytes in large blocks. Otherwise SQLite's online backup copies the pages of a read
// transaction one by one: a session in the middle of a transaction is never waited for.
DumpHeader WriteDump(const std::string& schemaFile, const std::string& dumpPath, DumpHeader header,
                     const std::function<void(const DumpObject&)>& onTable = {});

// Opens and verifies a dump: file readable (IMP-00002), a dump of this format (IMP-00010), whole
// (IMP-00009), undamaged (IMP-00008: a byte that differs from the digest). Returns its header.
DumpHeader ReadDump(const std::string& dumpPath);

// The digest a dump records (XXH3-128, canonical form) of the bytes fed to it in order.
class DumpDigest {
public:
    DumpDigest();
    ~DumpDigest();
    DumpDigest(const DumpDigest&) = delete;
    DumpDigest& operator=(const DumpDigest&) = delete;
    void add(const void* bytes, std::size_t size);
    std::array<unsigned char, 16> value() const;

private:
    void* state_;
};

// Device, inode, size and the times of the last change of an open file: any write to it, or another
// file under its name, gives another identity.
std::string FileIdentity(int fd);
// The same of the file a path names, read without opening it: closing a descriptor of a file drops
// every lock this process holds on it, SQLite's on an attached dump included.
std::string FileIdentity(const std::string& path);

// Throws DumpError (IMP-00008) when `identity` is not that of the file ReadDump verified into header:
// the dump was written to, or replaced, since.
void RefuseChangedDump(const std::string& identity, const DumpHeader& header);

// The first lines of the refusals of a damaged and of a cut dump.
inline constexpr const char* kDamagedDump = "IMP-00008: unrecognized statement in the export file";
inline constexpr const char* kTruncatedDump = "IMP-00009: abnormal end of export file";

// The line an import shows for a dump that carries no digest.
inline constexpr const char* kUnverifiedWarning =
    "Warning: the export file was written by format version 1, which records no digest: it could not be "
    "verified byte for byte";

// Removes the hidden temporary files (and their journals) that exports into `folder` left behind
// when their process ended without finishing; files of running exports are kept.
void RemoveStaleTemporaryFiles(const std::string& folder);

// True for the names that belong to the engine's bookkeeping (ORA$...).
bool IsBookkeeping(const std::string& name);

}  // namespace tools
