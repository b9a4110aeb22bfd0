#include "DumpFile.h"

#include "Report.h"
#include "Lexer.h"
#include "Sqlite.h"

#include <array>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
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

void SyncPath(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string() + " to sync it");
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0) throw std::runtime_error("cannot sync " + path.string());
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

}  // namespace

bool IsBookkeeping(const std::string& name) { return StartsWith(name, "ORA$"); }

int DumpHeader::count(const std::string& type, bool bookkeeping) const {
    int n = 0;
    for (const DumpObject& o : objects) n += o.type == type && o.bookkeeping == bookkeeping;
    return n;
}

std::int64_t DumpHeader::sequences() const {
    for (const DumpObject& o : objects)
        if (o.type == "table" && sqlite3_stricmp(o.name.c_str(), "ORA$SEQUENCES") == 0) return o.rows;
    return 0;
}

DumpHeader WriteDump(sqlite3* schema, const std::string& dumpPath, DumpHeader header,
                     const std::function<void(const DumpObject&)>& onTable) {
    const fs::path target(dumpPath);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const fs::path temp = folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    const auto removeTemp = [&temp] {
        std::error_code ignored;
        fs::remove(temp, ignored);
        fs::remove(temp.string() + "-journal", ignored);
    };
    removeTemp();  // a file left by a killed run that had this process id
    // Whatever fails, the temporary file goes; the named file is only ever replaced by rename.
    struct Cleanup {
        const std::function<void()>& remove;
        ~Cleanup() { remove(); }
    };
    const std::function<void()> remove = removeTemp;
    Cleanup cleanup{remove};

    // One read transaction: a consistent snapshot even while other sessions write.
    Statement(schema, "VACUUM INTO ?").bind(1, temp.string()).run();

    Connection dump = Connection::openPlain(temp.string(), SQLITE_OPEN_READWRITE);
    exec(dump.get(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE");
    header.objects = ListObjects(dump.get());
    for (DumpObject& o : header.objects) {
        if (o.type != "table") continue;
        o.rows = queryInteger(dump.get(), "SELECT count(*) FROM " + quoteIdentifier(o.name));
        if (!o.bookkeeping && onTable) onTable(o);
    }
    header.version = kDumpVersion;
    header.created = LocalTimeNow("%Y-%m-%d %H:%M:%S");
    WriteHeader(dump.get(), header);
    exec(dump.get(), "COMMIT");
    dump.close();

    SyncPath(temp, O_RDONLY);
    fs::rename(temp, target);
    SyncPath(folder, O_RDONLY | O_DIRECTORY);
    return header;
}

namespace {

std::uint32_t BigEndian(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

const char* kNotADump = "IMP-00010: not a valid export file, header failed verification";
const char* kTruncated = "IMP-00009: abnormal end of export file";
const char* kDamaged = "IMP-00008: unrecognized statement in the export file";

// The file's own size against the size SQLite recorded when it last wrote it.
void CheckFileHeader(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file || fs::is_directory(path)) {
        if (file) std::fclose(file);
        throw DumpError("IMP-00002: failed to open " + path + " for read");
    }
    std::array<unsigned char, 100> bytes{};
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    static const char kMagic[] = "SQLite format 3";
    if (read < bytes.size() || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) throw DumpError(kNotADump);
    std::uint64_t pageSize = BigEndian(&bytes[16], 2);
    if (pageSize == 1) pageSize = 65536;
    const std::uint64_t pageCount = BigEndian(&bytes[28], 4);
    if (pageCount == 0 || BigEndian(&bytes[24], 4) != BigEndian(&bytes[92], 4)) throw DumpError(kNotADump);
    const std::uint64_t size = fs::file_size(path);
    if (size < pageSize * pageCount)
        throw DumpError(std::string(kTruncated) + "\nthe file holds " + std::to_string(size) + " of " +
                        std::to_string(pageSize * pageCount) + " bytes");
    if (size != pageSize * pageCount) throw DumpError(std::string(kDamaged) + "\nunexpected bytes after the end");
}

}  // namespace

DumpHeader ReadDump(const std::string& dumpPath) {
    CheckFileHeader(dumpPath);
    DumpHeader header;
    try {
        Connection dump = Connection::openPlain(dumpPath, SQLITE_OPEN_READONLY);
        sqlite3* db = dump.get();
        {
            Statement check(db, "PRAGMA quick_check");
            std::string problems;
            while (check.step())
                if (check.text(0) != "ok") problems += "\n" + check.text(0);
            if (!problems.empty()) throw DumpError(kDamaged + problems);
        }
        if (queryInteger(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                             "('VELMORA$EXPORT', 'VELMORA$OBJECTS', 'VELMORA$GRANTS')") != 3)
            throw DumpError(kNotADump);
        std::map<std::string, std::string> values;
        for (Statement read(db, "SELECT KEY, VALUE FROM \"VELMORA$EXPORT\""); read.step();)
            values[read.text(0)] = read.text(1);
        if (values["FORMAT"] != kDumpFormat) throw DumpError(kNotADump);
        header.version = std::atoi(values["VERSION"].c_str());
        if (header.version < 1 || header.version > kDumpVersion)
            throw DumpError(std::string(kNotADump) + "\nexport file format version " + values["VERSION"] +
                            " is not one this utility reads (" + std::to_string(kDumpVersion) + ")");
        header.owner = values["OWNER"];
        header.host = values["HOST"];
        header.exportedBy = values["EXPORTED_BY"];
        header.created = values["CREATED"];

        // The listed objects must be exactly the objects the file holds.
        std::map<std::string, DumpObject> present;
        for (DumpObject& o : ListObjects(db)) present.emplace(o.type + "\n" + o.name, std::move(o));
        for (Statement read(db, "SELECT TYPE, NAME, TBL_NAME, BOOKKEEPING, ROWS FROM \"VELMORA$OBJECTS\" ORDER BY ORDINAL");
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
        for (Statement read(db, "SELECT KIND, NAME, ADMIN FROM \"VELMORA$GRANTS\" ORDER BY rowid"); read.step();)
            header.grants.push_back({read.text(0), read.text(1), read.integer(2) != 0});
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
