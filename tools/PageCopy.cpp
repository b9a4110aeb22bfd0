#include "PageCopy.h"

#include "FileDescriptor.h"
#include "FileIo.h"
#include "Lexer.h"
#include "SchemaFile.h"
#include "Sqlite.h"
#include "localdb.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using localdb::Connection;
using localdb::exec;
using localdb::queryInteger;
using localdb::quoteIdentifier;
using localdb::SqliteFailure;
using localdb::Statement;

namespace tools {

namespace {

constexpr std::uint32_t kJournalSectorSize = 512;

std::string QueryText(sqlite3* db, const std::string& sql) {
    Statement statement(db, sql);
    return statement.step() ? statement.text(0) : std::string();
}

// What the engine expects of a schema file and the image must share for a page copy.
std::string FileSettings(sqlite3* db) {
    return QueryText(db, "PRAGMA page_size") + "/" + QueryText(db, "PRAGMA encoding") + "/" +
           QueryText(db, "PRAGMA auto_vacuum");
}

// True when the target holds nothing of the user's and its bookkeeping tables are empty and defined
// as the image's, so the image can take its place whole.
bool TargetTakesTheImage(sqlite3* target, sqlite3* image) {
    if (Statement(target, std::string("SELECT 1 FROM sqlite_master WHERE ") + localdb::schema::kUserObjectFilter)
            .step())
        return false;
    if (FileSettings(target) != FileSettings(image)) return false;
    for (Statement bookkeeping(target, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name LIKE 'ORA$%'");
         bookkeeping.step();) {
        const std::string name = bookkeeping.text(0);
        if (queryInteger(target, "SELECT count(*) FROM " + quoteIdentifier(name)) != 0) return false;
        Statement theirs(image, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
        theirs.bind(1, name);
        if (theirs.step() && theirs.text(0) != bookkeeping.text(1)) return false;
    }
    return true;
}

void PutBigEndian(unsigned char* p, std::uint32_t value) {
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

// SQLite's rollback journal of the schema file's first `pages` pages (sqlite.org/fileformat2.html,
// "The Rollback Journal"): a header sector (magic, record count, checksum nonce, the database's size
// in pages, sector size, page size), then per page its number, its bytes and a checksum; synced, with
// its folder entry, before the database file is touched.
void WriteJournal(int schema, const std::string& journalPath, std::uint32_t pageSize, std::uint32_t pages) {
    struct stat info{};
    if (::fstat(schema, &info) != 0) ThrowSystemError("cannot read the schema file's mode");
    FileDescriptor journal(::open(journalPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 0777));
    if (journal.fd < 0) ThrowSystemError("cannot create " + journalPath);
    const std::uint32_t nonce = std::random_device{}();
    std::vector<unsigned char> header(kJournalSectorSize, 0);
    static const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    std::memcpy(header.data(), kMagic, sizeof kMagic);
    PutBigEndian(&header[8], pages);
    PutBigEndian(&header[12], nonce);
    PutBigEndian(&header[16], pages);
    PutBigEndian(&header[20], kJournalSectorSize);
    PutBigEndian(&header[24], pageSize);
    WriteAt(journal.fd, header.data(), header.size(), 0);
    std::vector<unsigned char> record(4 + pageSize + 4);
    off_t offset = kJournalSectorSize;
    for (std::uint32_t page = 1; page <= pages; ++page) {
        PutBigEndian(record.data(), page);
        unsigned char* data = record.data() + 4;
        if (ReadAt(schema, data, pageSize, static_cast<off_t>(page - 1) * pageSize) != pageSize)
            throw std::runtime_error("the schema file is shorter than its page count");
        std::uint32_t checksum = nonce;
        for (int i = static_cast<int>(pageSize) - 200; i > 0; i -= 200) checksum += data[i];
        PutBigEndian(data + pageSize, checksum);
        WriteAt(journal.fd, record.data(), record.size(), offset);
        offset += static_cast<off_t>(record.size());
    }
    if (::fsync(journal.fd) != 0) ThrowSystemError("cannot sync " + journalPath);
    SyncFolderOf(journalPath);
}

// Puts the journaled pages back and the file to its old length, then drops the journal: the rollback
// SQLite would make of it, done here because this connection, in exclusive locking mode, keeps its
// own handle on the journal's name and removes that name when it closes.
void PlayBack(int schema, const std::string& journalPath, std::uint32_t pageSize, std::uint32_t pages) {
    FileDescriptor journal(::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (journal.fd < 0) ThrowSystemError("cannot open " + journalPath);
    std::vector<unsigned char> record(4 + pageSize + 4);
    for (std::uint32_t i = 0; i < pages; ++i) {
        const off_t offset = kJournalSectorSize + static_cast<off_t>(i) * static_cast<off_t>(record.size());
        if (ReadAt(journal.fd, record.data(), record.size(), offset) != record.size())
            throw std::runtime_error("the journal of the page copy is incomplete");
        const std::uint32_t page = (std::uint32_t{record[0]} << 24) | (std::uint32_t{record[1]} << 16) |
                                   (std::uint32_t{record[2]} << 8) | record[3];
        WriteAt(schema, record.data() + 4, pageSize, static_cast<off_t>(page - 1) * pageSize);
    }
    if (::ftruncate(schema, static_cast<off_t>(pages) * pageSize) != 0 || ::fsync(schema) != 0)
        ThrowSystemError("cannot restore the schema file");
    if (::unlink(journalPath.c_str()) != 0) ThrowSystemError("cannot delete " + journalPath);
    SyncFolderOf(journalPath);
}

// Copies the image over the schema file, inside the kernel where it can (no pass through this
// process's memory), starting the writes to disk as it goes. The dump must still be the file whose
// every byte was verified: the same file with no write since, before the copy and after it.
void CopyImage(int schema, const std::string& dumpPath, const DumpHeader& header, const ImportOptions& options) {
    FileDescriptor dump(::open(dumpPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (dump.fd < 0) ThrowSystemError("cannot open " + dumpPath);
    const auto unchanged = [&] { RefuseChangedDump(FileIdentity(dump.fd), header); };
    unchanged();
    const off_t image = header.imageBytes;
    bool halfway = false;
    for (off_t offset = 0; offset < image;) {
        // The first half, then the rest: room for the test hook between them.
        const off_t end = halfway ? image : std::max<off_t>(1, image / 2);
        const std::size_t want = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(kCopyBlock), end - offset));
        const std::size_t copied = CopyRange(dump.fd, schema, offset, want);
        if (copied == 0) throw DumpError(kTruncatedDump);
        StartWriteBack(schema, offset, static_cast<off_t>(copied));
        offset += static_cast<off_t>(copied);
        if (!halfway && offset >= image / 2) {
            halfway = true;
            if (options.midCopy) options.midCopy();
        }
    }
    // The image is a rollback-mode file; the engine keeps schema files in WAL mode, which the two
    // format bytes of the header say (what PRAGMA journal_mode=WAL would write).
    const unsigned char wal[2] = {2, 2};
    WriteAt(schema, wal, sizeof wal, 18);
    if (::ftruncate(schema, image) != 0) ThrowSystemError("cannot size the schema file");
    unchanged();
    if (::fsync(schema) != 0) ThrowSystemError("cannot sync the schema file");
}

}  // namespace

bool ImportByPageCopy(const std::string& schemaFile, const std::string& dumpPath, const DumpHeader& header,
                      const ImportOptions& options, Report& report) {
    if (!header.digestVerified) return false;
    // Declared before the connection so it is closed after it: closing any descriptor of a file
    // drops every lock this process holds on it, SQLite's included.
    FileDescriptor schema;
    Connection target = Connection::openPlain(schemaFile, SQLITE_OPEN_READWRITE);
    // The exclusive lock, taken at once or not at all: leaving WAL mode needs every other connection
    // gone, and in exclusive locking mode the lock stays until this connection is closed.
    sqlite3_busy_timeout(target.get(), 0);
    try {
        exec(target.get(), "PRAGMA locking_mode=EXCLUSIVE");
        if (QueryText(target.get(), "PRAGMA journal_mode=DELETE") != "delete") return false;
        exec(target.get(), "BEGIN EXCLUSIVE; COMMIT");  // a file in rollback mode already: lock it now
    } catch (const SqliteFailure& e) {
        if ((e.code & 0xff) == SQLITE_BUSY || (e.code & 0xff) == SQLITE_LOCKED) return false;
        throw;
    }
    bool fits = false;
    {
        Connection image = Connection::openPlain(dumpPath, SQLITE_OPEN_READONLY);
        fits = TargetTakesTheImage(target.get(), image.get());
    }
    if (!fits) {
        exec(target.get(), "PRAGMA journal_mode=WAL");
        return false;
    }
    const auto pageSize = static_cast<std::uint32_t>(queryInteger(target.get(), "PRAGMA page_size"));
    const auto pages = static_cast<std::uint32_t>(queryInteger(target.get(), "PRAGMA page_count"));
    const std::string journal = schemaFile + "-journal";
    schema.fd = ::open(schemaFile.c_str(), O_RDWR | O_CLOEXEC);
    if (schema.fd < 0) ThrowSystemError("cannot open " + schemaFile);
    try {
        WriteJournal(schema.fd, journal, pageSize, pages);
        CopyImage(schema.fd, dumpPath, header, options);
        if (options.beforeCommit) options.beforeCommit();
        // The commit, as SQLite's own: the journal goes, and with it the way back.
        if (::unlink(journal.c_str()) != 0) ThrowSystemError("cannot delete " + journal);
        SyncFolderOf(journal);
    } catch (...) {
        // The target as it was; should even that fail, the journal stays for SQLite to play back
        // when the file is next opened, as after a kill.
        bool restored = false;
        try {
            PlayBack(schema.fd, journal, pageSize, pages);
            restored = true;
            exec(target.get(), "PRAGMA journal_mode=WAL");
        } catch (...) {
        }
        // Left open on purpose when the pages could not be put back: closing the connection would
        // remove the journal's name, which the next connection to the file needs to do it.
        if (!restored) target.release();
        throw;
    }
    target = Connection();
    schema.close();
    // A dump of a schema file the engine never prepared lacks its bookkeeping table.
    const bool prepared = std::any_of(header.objects.begin(), header.objects.end(), [](const DumpObject& o) {
        return o.type == "table" && o.name == localdb::schema::kSequencesTable;
    });
    if (!prepared) {
        Connection engine(localdb::openSchemaConnection(schemaFile));
        localdb::schema::prepare(engine.get());
        engine.close();
    }
    for (const DumpObject& o : header.objects)
        if (!o.bookkeeping && o.type == "table")
            report.line(TableLine(". . importing table", Quoted(o.name), o.rows, " rows imported"));
    return true;
}

}  // namespace tools
