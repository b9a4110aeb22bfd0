#include "DumpFile.h"

#include "FileDescriptor.h"
#include "FileIo.h"
#include "Report.h"
#include "Lexer.h"
#include "Sqlite.h"

#include <xxhash.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using localdb::Connection;
using localdb::exec;
using localdb::queryInteger;
using localdb::quoteIdentifier;
using localdb::SqliteFailure;
using localdb::Statement;

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr char kTrailerMagic[16] = {'V', 'E', 'L', 'M', 'O', 'R', 'A', '-', 'D', 'U', 'M', 'P', '-', 'V', '2', '\n'};
constexpr std::size_t kTrailerBytes = 48;  // magic, two sizes, digest
constexpr std::size_t kDigestBytes = 16;

bool StartsWith(const std::string& text, const char* prefix) {
    return sqlite3_strnicmp(text.c_str(), prefix, static_cast<int>(std::char_traits<char>::length(prefix))) == 0;
}

bool IsDumpTable(const std::string& name) { return StartsWith(name, "VELMORA$"); }

// The schema's objects in creation order: SQLite's own and the dump's tables left out, automatic
// indexes (no SQL) too, since their tables recreate them.
std::vector<DumpObject> ListObjects(sqlite3* db) {
    std::vector<DumpObject> objects;
    Statement list(db, "SELECT type, name, tbl_name, sql FROM sqlite_master "
                       "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
    while (list.step()) {
        DumpObject object{list.text(0), list.text(1), list.text(2), list.text(3)};
        if (IsDumpTable(object.name) || IsDumpTable(object.table)) continue;
        object.bookkeeping = IsBookkeeping(object.name) || IsBookkeeping(object.table);
        objects.push_back(std::move(object));
    }
    return objects;
}

void WriteHeader(sqlite3* db, const DumpHeader& header) {
    exec(db, "CREATE TABLE \"VELMORA$EXPORT\"(KEY TEXT PRIMARY KEY, VALUE TEXT NOT NULL);"
             "CREATE TABLE \"VELMORA$OBJECTS\"(ORDINAL INTEGER PRIMARY KEY, TYPE TEXT NOT NULL, NAME TEXT NOT NULL,"
             " TBL_NAME TEXT NOT NULL, BOOKKEEPING INTEGER NOT NULL, ROWS INTEGER NOT NULL);"
             "CREATE TABLE \"VELMORA$GRANTS\"(KIND TEXT NOT NULL, NAME TEXT NOT NULL, ADMIN INTEGER NOT NULL);");
    const std::map<std::string, std::string> values{
        {"FORMAT", kDumpFormat},
        {"VERSION", std::to_string(header.version)},
        {"EXPORT_VERSION", kExportVersion},
        {"OWNER", header.owner},
        {"HOST", header.host},
        {"EXPORTED_BY", header.exportedBy},
        {"CREATED", header.created},
        {"TABLES", std::to_string(header.count("table"))},
        {"INDEXES", std::to_string(header.count("index"))},
        {"VIEWS", std::to_string(header.count("view"))},
        {"TRIGGERS", std::to_string(header.count("trigger"))},
        {"SEQUENCES", std::to_string(header.sequences())},
    };
    Statement put(db, "INSERT INTO \"VELMORA$EXPORT\" VALUES(?, ?)");
    for (const auto& [key, value] : values) put.reset().bind(1, key).bind(2, value).run();
    Statement object(db, "INSERT INTO \"VELMORA$OBJECTS\" VALUES(?, ?, ?, ?, ?, ?)");
    std::int64_t ordinal = 0;
    for (const DumpObject& o : header.objects)
        object.reset().bind(1, ++ordinal).bind(2, o.type).bind(3, o.name).bind(4, o.table)
            .bind(5, std::int64_t{o.bookkeeping}).bind(6, o.rows).run();
    Statement grant(db, "INSERT INTO \"VELMORA$GRANTS\" VALUES(?, ?, ?)");
    for (const Grant& g : header.grants)
        grant.reset().bind(1, g.kind).bind(2, g.name).bind(3, std::int64_t{g.admin}).run();
}

// The description as the bytes of a small database of its own.
std::string SerializedHeader(const DumpHeader& header) {
    Connection memory = Connection::openPlain(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
    WriteHeader(memory.get(), header);
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(memory.get(), "main", &size, 0);
    if (!bytes) throw std::runtime_error("cannot serialize the export file's description");
    std::string serialized(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    return serialized;
}

void PutLittleEndian(unsigned char* p, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t LittleEndian(const unsigned char* p) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// Feeds the first `length` bytes of an open file to digest, read in blocks of 1 MB so memory stays
// flat for any size. asRollbackFile: the two format bytes of the header as rollback mode, as PRAGMA
// journal_mode=DELETE would write them: the image as the dump holds it.
void AddFile(DumpDigest& digest, int fd, std::uint64_t length, const std::string& what, bool asRollbackFile = false) {
    std::vector<char> block(kReadBlock);
    for (std::uint64_t offset = 0; offset < length;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), length - offset));
        const std::size_t got = ReadAt(fd, block.data(), want, static_cast<off_t>(offset));
        if (got == 0) throw std::runtime_error("cannot read " + what + ": it ended early");
        if (asRollbackFile && offset == 0 && got > 19) block[18] = block[19] = 1;
        digest.add(block.data(), got);
        offset += got;
    }
}

std::array<unsigned char, kDigestBytes> Digest(int fd, std::uint64_t length) {
    DumpDigest digest;
    AddFile(digest, fd, length, "the export file");
    return digest.value();
}

// Appends the description and the trailer with the digest of everything before the digest.
// imageDigest: the digest fed with the image already as it was written, or null to read it back.
void AppendDescriptionAndDigest(const fs::path& file, const std::string& description, DumpDigest* imageDigest) {
    const FileDescriptor out(::open(file.c_str(), O_RDWR | O_CLOEXEC));
    if (out.fd < 0) throw std::runtime_error("cannot open " + file.string());
    const off_t imageBytes = ::lseek(out.fd, 0, SEEK_END);
    if (imageBytes < 0) throw std::runtime_error("cannot size " + file.string());
    WriteAt(out.fd, description.data(), description.size(), imageBytes);
    std::array<unsigned char, kTrailerBytes - kDigestBytes> trailer{};
    std::memcpy(trailer.data(), kTrailerMagic, sizeof kTrailerMagic);
    PutLittleEndian(&trailer[16], static_cast<std::uint64_t>(imageBytes));
    PutLittleEndian(&trailer[24], description.size());
    const off_t trailerAt = imageBytes + static_cast<off_t>(description.size());
    WriteAt(out.fd, trailer.data(), trailer.size(), trailerAt);
    std::array<unsigned char, kDigestBytes> digest{};
    if (imageDigest) {
        imageDigest->add(description.data(), description.size());
        imageDigest->add(trailer.data(), trailer.size());
        digest = imageDigest->value();
    } else {
        digest = Digest(out.fd, static_cast<std::uint64_t>(trailerAt) + trailer.size());
    }
    WriteAt(out.fd, digest.data(), digest.size(), trailerAt + static_cast<off_t>(trailer.size()));
    if (::fsync(out.fd) != 0) ThrowSystemError("cannot sync " + file.string());
}

// BEGIN IMMEDIATE without waiting: false when another connection holds the write lock.
bool TryBeginImmediate(sqlite3* db) {
    sqlite3_busy_timeout(db, 0);
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    if ((rc & 0xff) == SQLITE_BUSY) return false;
    localdb::throwSqlite(db, rc);
}

// True when the schema file itself holds every committed page, so its bytes are the snapshot of the
// transaction `source` holds the write lock in: not in WAL mode, or the WAL checkpointed to its end
// (asked here of a second connection, as a connection cannot checkpoint inside its transaction; with
// the write lock held, no commit can add to the WAL afterwards).
bool FileHoldsEveryCommit(sqlite3* source, const std::string& schemaFile) {
    Statement mode(source, "PRAGMA journal_mode");
    if (!mode.step() || sqlite3_stricmp(mode.text(0).c_str(), "wal") != 0) return true;
    Connection checkpointer = Connection::openPlain(schemaFile, SQLITE_OPEN_READWRITE);
    Statement checkpoint(checkpointer.get(), "PRAGMA wal_checkpoint(PASSIVE)");
    return checkpoint.step() && checkpoint.integer(0) == 0 && checkpoint.integer(1) == checkpoint.integer(2);
}

// The first `bytes` bytes of a schema file into the dump's temporary file, and their digest. The
// schema file does not change meanwhile (its write lock is held), so the copy goes inside the
// kernel while a second thread reads the same bytes for the digest, and the writes to disk start
// as the copy goes.
void CopyImage(int from, const fs::path& to, std::int64_t bytes, DumpDigest& digest) {
    FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CLOEXEC));
    if (out.fd < 0) throw SqliteFailure(SQLITE_CANTOPEN, "cannot open " + to.string());
    std::exception_ptr digestFailure;
    std::thread digester([&] {
        try {
            AddFile(digest, from, static_cast<std::uint64_t>(bytes), "the schema file", true);
        } catch (...) {
            digestFailure = std::current_exception();
        }
    });
    try {
        for (std::int64_t offset = 0; offset < bytes;) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(kCopyBlock, bytes - offset));
            const std::size_t copied = CopyRange(from, out.fd, static_cast<off_t>(offset), want);
            if (copied == 0) throw std::runtime_error("cannot read the schema file: it ended early");
            StartWriteBack(out.fd, static_cast<off_t>(offset), static_cast<off_t>(copied));
            offset += static_cast<std::int64_t>(copied);
        }
        const char rollbackMode[2] = {1, 1};
        if (bytes > 19) WriteAt(out.fd, rollbackMode, sizeof rollbackMode, 18);
    } catch (...) {
        digester.join();
        throw;
    }
    digester.join();
    if (digestFailure) std::rethrow_exception(digestFailure);
}

// The names SQLite may give the temporary file's companions while it writes the file.
constexpr std::array<const char*, 4> kTemporarySuffixes{"", "-journal", "-wal", "-shm"};

// The temporary file of the export under way and its companions: removed when the export ends,
// whether it failed or renamed the file, and when the process is told to stop (Ctrl+C, SIGTERM, a
// closed terminal) before the signal ends it as it would have: an export stopped by a caller leaves
// nothing behind. The names are kept as plain characters, which is all a signal handler may touch.
class TemporaryFiles {
public:
    explicit TemporaryFiles(const fs::path& temp) : temp_(temp) {
        Remove();  // left by an earlier export of a process with this id
        for (std::size_t i = 0; i < kTemporarySuffixes.size(); ++i) Keep(names_[i], temp.string() + kTemporarySuffixes[i]);
        struct sigaction action {};
        action.sa_handler = &RemoveAndStop;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
    }
    ~TemporaryFiles() {
        Remove();
        for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
        for (auto& name : names_) name[0] = '\0';
    }
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    static inline char names_[kTemporarySuffixes.size()][4096 + 16] = {};

    void Remove() const {
        std::error_code ignored;
        for (const char* suffix : kTemporarySuffixes) fs::remove(temp_.string() + suffix, ignored);
    }
    static void Keep(char* into, const std::string& name) {
        if (name.size() >= sizeof names_[0]) return;  // no name: the next export removes the file
        std::memcpy(into, name.c_str(), name.size() + 1);
    }
    static void RemoveAndStop(int signal) {
        for (auto& name : names_)
            if (name[0] != '\0') ::unlink(name);
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }

    fs::path temp_;
    std::array<struct sigaction, kSignals.size()> previous_{};
};

// The objects of a schema with the row count of each table, read in the transaction whose snapshot
// the dump holds. They are counted in the schema file and not in the new dump: the dump's pages are
// still being written out to disk, and reading them back then took 1.6 s at 10,000,000 rows against
// 0.03 s here.
std::vector<DumpObject> CountedObjects(sqlite3* snapshot) {
    std::vector<DumpObject> objects = ListObjects(snapshot);
    for (DumpObject& o : objects)
        if (o.type == "table") o.rows = queryInteger(snapshot, "SELECT count(*) FROM " + quoteIdentifier(o.name));
    return objects;
}

// "." + name + "." + pid + ".tmp": the temporary name of an export by process pid.
fs::path TemporaryName(const fs::path& folder, const fs::path& target, pid_t pid) {
    return folder / ("." + target.filename().string() + "." + std::to_string(pid) + ".tmp");
}

// The process id in a temporary export name (".x.DMP.1234.tmp" or its "-journal"), 0 for other names.
pid_t ExportProcessOf(const std::string& name) {
    std::string stem = name;
    for (const char* suffix : kTemporarySuffixes)
        if (*suffix && stem.size() > std::strlen(suffix) && stem.compare(stem.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
            stem.erase(stem.size() - std::strlen(suffix));
    if (stem.size() < 6 || stem[0] != '.' || stem.compare(stem.size() - 4, 4, ".tmp") != 0) return 0;
    stem.erase(stem.size() - 4);
    const auto dot = stem.rfind('.');
    if (dot == std::string::npos || dot + 1 == stem.size() || dot == 0) return 0;
    const std::string digits = stem.substr(dot + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return 0;
    return static_cast<pid_t>(std::stol(digits));
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

DumpDigest::DumpDigest() : state_(XXH3_createState()) {
    if (!state_) throw std::bad_alloc();
    XXH3_128bits_reset(static_cast<XXH3_state_t*>(state_));
}

DumpDigest::~DumpDigest() { XXH3_freeState(static_cast<XXH3_state_t*>(state_)); }

void DumpDigest::add(const void* bytes, std::size_t size) {
    XXH3_128bits_update(static_cast<XXH3_state_t*>(state_), bytes, size);
}

std::array<unsigned char, 16> DumpDigest::value() const {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(static_cast<XXH3_state_t*>(state_)));
    std::array<unsigned char, 16> digest{};
    std::memcpy(digest.data(), canonical.digest, digest.size());
    return digest;
}

namespace {

std::string Identity(const struct stat& info) {
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + ":" +
           std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
}

}  // namespace

std::string FileIdentity(int fd) {
    struct stat info{};
    return ::fstat(fd, &info) == 0 ? Identity(info) : std::string();
}

std::string FileIdentity(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? Identity(info) : std::string();
}

void RefuseChangedDump(const std::string& identity, const DumpHeader& header) {
    if (identity.empty() || identity != header.identity)
        throw DumpError(std::string(kDamagedDump) + "\nthe export file changed after it was verified");
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end; it.increment(error)) {
        const pid_t pid = ExportProcessOf(it->path().filename().string());
        std::error_code ignored;
        if (pid > 0 && pid != ::getpid() && ProcessIsGone(pid) && it->is_regular_file(ignored))
            fs::remove(it->path(), ignored);
    }
}

bool IsBookkeeping(const std::string& name) { return StartsWith(name, "ORA$"); }

int DumpHeader::count(const std::string& type) const {
    int n = 0;
    for (const DumpObject& o : objects) n += o.type == type && !o.bookkeeping;
    return n;
}

std::int64_t DumpHeader::sequences() const {
    for (const DumpObject& o : objects)
        if (o.type == "table" && sqlite3_stricmp(o.name.c_str(), "ORA$SEQUENCES") == 0) return o.rows;
    return 0;
}

DumpHeader WriteDump(const std::string& schemaFile, const std::string& dumpPath, DumpHeader header,
                     const std::function<void(const DumpObject&)>& onTable) {
    const fs::path target(dumpPath);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    RemoveStaleTemporaryFiles(folder.string());
    const fs::path temp = TemporaryName(folder, target, ::getpid());
    // Whatever fails, the temporary file goes; the named file is only ever replaced by rename.
    const TemporaryFiles temporary(temp);

    // Created by us, readable by its owner only; SQLite keeps the mode of a file that exists.
    const int created = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created < 0) throw SqliteFailure(SQLITE_CANTOPEN, "cannot create " + temp.string() + ": " + std::strerror(errno));
    ::close(created);

    // Declared before the connection, so it is closed after it: closing any descriptor of a file
    // drops every lock this process holds on it, SQLite's included.
    FileDescriptor schemaBytes;
    std::unique_ptr<DumpDigest> imageDigest;  // set when the image was digested as it was copied
    {
        Connection source = Connection::openPlain(schemaFile, SQLITE_OPEN_READWRITE);
        Connection dump;
        // The write lock if it is free at once; a session in the middle of a transaction is not
        // waited for: the export then reads from a read transaction of its own.
        const bool writeLocked = TryBeginImmediate(source.get());
        sqlite3_busy_timeout(source.get(), localdb::kBusyTimeoutMs);
        if (!writeLocked) {
            exec(source.get(), "BEGIN");
            queryInteger(source.get(), "SELECT count(*) FROM sqlite_master");
        }
        try {
            const std::int64_t bytes = queryInteger(source.get(), "PRAGMA page_count") *
                                       queryInteger(source.get(), "PRAGMA page_size");
            if (writeLocked && FileHoldsEveryCommit(source.get(), schemaFile)) {
                schemaBytes.fd = ::open(schemaFile.c_str(), O_RDONLY | O_CLOEXEC);
                if (schemaBytes.fd < 0) throw std::runtime_error("cannot open " + schemaFile);
                imageDigest = std::make_unique<DumpDigest>();
                CopyImage(schemaBytes.fd, temp, bytes, *imageDigest);
                header.objects = CountedObjects(source.get());
            } else {
                // The backup reads from a connection in a read transaction, not from one that holds
                // the write lock; a reader begun under that lock sees the latest commit.
                Connection reader;
                if (writeLocked) {
                    reader = Connection::openPlain(schemaFile, SQLITE_OPEN_READONLY);
                    sqlite3_busy_timeout(reader.get(), localdb::kBusyTimeoutMs);
                    exec(reader.get(), "BEGIN");
                    queryInteger(reader.get(), "SELECT count(*) FROM sqlite_master");
                }
                dump = Connection::openPlain(temp.string(), SQLITE_OPEN_READWRITE);
                exec(dump.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
                sqlite3_backup* backup =
                    sqlite3_backup_init(dump.get(), "main", writeLocked ? reader.get() : source.get(), "main");
                if (!backup) localdb::throwSqlite(dump.get(), sqlite3_errcode(dump.get()));
                const int stepped = sqlite3_backup_step(backup, -1);
                const int finished = sqlite3_backup_finish(backup);
                if (stepped != SQLITE_DONE) throw SqliteFailure(stepped, sqlite3_errstr(stepped));
                if (finished != SQLITE_OK) localdb::throwSqlite(dump.get(), finished);
                header.objects = CountedObjects(writeLocked ? reader.get() : source.get());
            }
        } catch (...) {
            sqlite3_exec(source.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        exec(source.get(), "COMMIT");
        source.close();
        if (dump.get()) {
            // The backup keeps the source's header, WAL mode included; a dump is a plain rollback
            // file that opens read-only without companions.
            exec(dump.get(), "PRAGMA journal_mode=DELETE");
            dump.close();
        }
        for (const DumpObject& o : header.objects)
            if (o.type == "table" && !o.bookkeeping && onTable) onTable(o);
    }
    schemaBytes.close();
    header.version = kDumpVersion;
    header.created = LocalTimeNow("%Y-%m-%d %H:%M:%S");
    AppendDescriptionAndDigest(temp, SerializedHeader(header), imageDigest.get());
    fs::rename(temp, target);
    SyncFolderOf(target.string());
    return header;
}

namespace {

std::uint32_t BigEndian(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

const char* kNotADump = "IMP-00010: not a valid export file, header failed verification";
const char* kTruncated = kTruncatedDump;
const char* kDamaged = kDamagedDump;

// The SQLite header of the image against the length the image has: SQLite's size of the database
// (page size times page count) must be exactly that length.
void CheckImageHeader(const unsigned char* bytes, std::uint64_t imageBytes, bool trailed) {
    static const char kMagic[] = "SQLite format 3";
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) throw DumpError(kNotADump);
    std::uint64_t pageSize = BigEndian(&bytes[16], 2);
    if (pageSize == 1) pageSize = 65536;
    const std::uint64_t pageCount = BigEndian(&bytes[28], 4);
    if (pageCount == 0 || BigEndian(&bytes[24], 4) != BigEndian(&bytes[92], 4)) throw DumpError(kNotADump);
    if (imageBytes < pageSize * pageCount)
        throw DumpError(std::string(kTruncated) + "\nthe file holds " + std::to_string(imageBytes) + " of " +
                        std::to_string(pageSize * pageCount) + " bytes");
    if (imageBytes != pageSize * pageCount)
        throw DumpError(std::string(kDamaged) + (trailed ? "\nthe image's length differs from its header"
                                                         : "\nunexpected bytes after the end"));
}

// Reads the description tables (VELMORA$...) of db into header and checks them against the objects
// the image holds.
void ReadDescription(sqlite3* description, sqlite3* image, DumpHeader& header) {
    if (queryInteger(description, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                  "('VELMORA$EXPORT', 'VELMORA$OBJECTS', 'VELMORA$GRANTS')") != 3)
        throw DumpError(kNotADump);
    std::map<std::string, std::string> values;
    for (Statement read(description, "SELECT KEY, VALUE FROM \"VELMORA$EXPORT\""); read.step();)
        values[read.text(0)] = read.text(1);
    if (values["FORMAT"] != kDumpFormat) throw DumpError(kNotADump);
    const int version = std::atoi(values["VERSION"].c_str());
    if (version != header.version)
        throw DumpError(std::string(kNotADump) + "\nexport file format version " + values["VERSION"] +
                        " is not one this utility reads (" + std::to_string(kDumpVersion) + ")");
    header.owner = values["OWNER"];
    header.host = values["HOST"];
    header.exportedBy = values["EXPORTED_BY"];
    header.created = values["CREATED"];

    // The listed objects must be exactly the objects the image holds.
    std::map<std::string, DumpObject> present;
    for (DumpObject& o : ListObjects(image)) present.emplace(o.type + "\n" + o.name, std::move(o));
    for (Statement read(description, "SELECT TYPE, NAME, TBL_NAME, BOOKKEEPING, ROWS FROM \"VELMORA$OBJECTS\" ORDER BY ORDINAL");
         read.step();) {
        const auto it = present.find(read.text(0) + "\n" + read.text(1));
        if (it == present.end()) throw DumpError(std::string(kDamaged) + "\nmissing object " + read.text(1));
        DumpObject o = std::move(it->second);
        present.erase(it);
        o.rows = read.integer(4);
        header.objects.push_back(std::move(o));
    }
    if (!present.empty())
        throw DumpError(std::string(kDamaged) + "\nunlisted object " + present.begin()->second.name);
    for (Statement read(description, "SELECT KIND, NAME, ADMIN FROM \"VELMORA$GRANTS\" ORDER BY rowid"); read.step();)
        header.grants.push_back({read.text(0), read.text(1), read.integer(2) != 0});
}

// A database in memory holding a copy of the description bytes.
Connection OpenDescription(const std::string& bytes) {
    Connection db = Connection::openPlain(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, bytes.data(), bytes.size());
    const int rc = sqlite3_deserialize(db.get(), "main", copy, static_cast<sqlite3_int64>(bytes.size()),
                                       static_cast<sqlite3_int64>(bytes.size()),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) localdb::throwSqlite(db.get(), rc);
    return db;
}

}  // namespace

DumpHeader ReadDump(const std::string& dumpPath) {
    FileDescriptor file(::open(dumpPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info{};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw DumpError("IMP-00002: failed to open " + dumpPath + " for read");
    const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    std::array<unsigned char, 100> first{};
    if (size < first.size() || ::pread(file.fd, first.data(), first.size(), 0) != static_cast<ssize_t>(first.size()))
        throw DumpError(kNotADump);

    DumpHeader header;
    header.identity = FileIdentity(file.fd);
    std::string description;
    std::array<unsigned char, kTrailerBytes> trailer{};
    const bool trailed = size >= first.size() + kTrailerBytes &&
                         ::pread(file.fd, trailer.data(), trailer.size(), static_cast<off_t>(size - kTrailerBytes)) ==
                             static_cast<ssize_t>(trailer.size()) &&
                         std::memcmp(trailer.data(), kTrailerMagic, sizeof kTrailerMagic) == 0;
    if (trailed) {
        // Every byte before the digest is checked before anything else is believed.
        header.version = 2;
        const std::uint64_t imageBytes = LittleEndian(&trailer[16]);
        const std::uint64_t descriptionBytes = LittleEndian(&trailer[24]);
        if (imageBytes > size || descriptionBytes > size || imageBytes + descriptionBytes + kTrailerBytes != size)
            throw DumpError(std::string(kDamaged) + "\nthe export file's parts do not add up to its length");
        std::array<unsigned char, kDigestBytes> recorded{};
        std::memcpy(recorded.data(), &trailer[kTrailerBytes - kDigestBytes], kDigestBytes);
        if (Digest(file.fd, size - kDigestBytes) != recorded)
            throw DumpError(std::string(kDamaged) +
                            "\nthe export file is damaged: its content differs from the digest recorded when it was written");
        header.digestVerified = true;
        header.imageBytes = static_cast<std::int64_t>(imageBytes);
        CheckImageHeader(first.data(), imageBytes, true);
        description.resize(descriptionBytes);
        if (::pread(file.fd, description.data(), description.size(), static_cast<off_t>(imageBytes)) !=
            static_cast<ssize_t>(description.size()))
            throw DumpError(kTruncated);
    } else {
        header.version = 1;
        header.imageBytes = static_cast<std::int64_t>(size);
        CheckImageHeader(first.data(), size, false);
    }
    file.close();

    try {
        Connection dump = Connection::openPlain(dumpPath, SQLITE_OPEN_READONLY);
        sqlite3* db = dump.get();
        if (trailed) {
            Connection described = OpenDescription(description);
            ReadDescription(described.get(), db, header);
        } else {
            // Without a digest, SQLite's own check of the pages is what there is.
            Statement check(db, "PRAGMA quick_check");
            std::string problems;
            while (check.step())
                if (check.text(0) != "ok") problems += "\n" + check.text(0);
            if (!problems.empty()) throw DumpError(kDamaged + problems);
            ReadDescription(db, db, header);
        }
    } catch (const SqliteFailure& e) {
        const int primary = e.code & 0xff;
        if (primary == SQLITE_NOTADB) throw DumpError(kNotADump);
        if (primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_AUTH)
            throw DumpError("IMP-00002: failed to open " + dumpPath + " for read");
        throw DumpError(std::string(kDamaged) + "\n" + e.what());
    }
    return header;
}

}  // namespace tools
