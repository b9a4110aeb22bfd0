#include "DumpImport.h"

#include "Lexer.h"
#include "Sqlite.h"

#include <set>

using localdb::exec;
using localdb::quoteIdentifier;
using localdb::Statement;

namespace tools {

namespace {

const char* kDump = "velmora_dump";

// The statement in quoted chunks, as the import shows a statement that failed.
std::string Chunked(const std::string& sql) {
    std::string text;
    for (std::size_t pos = 0; pos < sql.size(); pos += 70) text += "\n \"" + sql.substr(pos, 70) + "\"";
    return text;
}

bool Exists(sqlite3* db, const std::string& name) {
    return Statement(db, "SELECT 1 FROM main.sqlite_master WHERE name = ? COLLATE NOCASE").bind(1, name).step();
}

std::vector<std::string> Columns(sqlite3* db, const std::string& schema, const std::string& table) {
    std::vector<std::string> columns;
    Statement info(db, "SELECT name FROM pragma_table_info(?, ?)");
    info.bind(1, table).bind(2, schema);
    while (info.step()) columns.push_back(info.text(0));
    return columns;
}

std::vector<std::string> KeyColumns(sqlite3* db, const std::string& table) {
    std::vector<std::string> keys;
    Statement info(db, "SELECT name FROM pragma_table_info(?, 'main') WHERE pk > 0 ORDER BY pk");
    info.bind(1, table);
    while (info.step()) keys.push_back(info.text(0));
    return keys;
}

std::string Join(const std::vector<std::string>& names, const std::string& prefix = {}) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + prefix + quoteIdentifier(n);
    return text;
}

// The first row of a bookkeeping table in the dump whose key the target holds already (an object
// that exists, such as a sequence), as "KEY" or "" when there is none.
std::string KeyConflict(sqlite3* db, const std::string& table) {
    const std::vector<std::string> keys = KeyColumns(db, table);
    if (keys.empty()) return {};
    std::string match;
    std::string shown;
    for (const std::string& k : keys) {
        match += (match.empty() ? "" : " AND ") + ("m." + quoteIdentifier(k) + " = d." + quoteIdentifier(k));
        shown += (shown.empty() ? "" : " || ', ' || ") + ("d." + quoteIdentifier(k));
    }
    Statement first(db, "SELECT " + shown + " FROM " + std::string(kDump) + "." + quoteIdentifier(table) +
                            " d WHERE EXISTS (SELECT 1 FROM main." + quoteIdentifier(table) + " m WHERE " + match + ") LIMIT 1");
    return first.step() ? first.text(0) : std::string();
}

// What the import would have created for a bookkeeping row.
std::string BookkeepingStatement(const std::string& table, const std::string& key) {
    if (sqlite3_stricmp(table.c_str(), "ORA$SEQUENCES") == 0) return "CREATE SEQUENCE \"" + key + "\"";
    return "INSERT INTO \"" + table + "\" (" + key + ")";
}

class Importer {
public:
    Importer(sqlite3* db, const DumpHeader& header, const ImportOptions& options, Report& report)
        : db_(db), header_(header), options_(options), report_(report) {}

    void run() {
        refuseExisting();
        for (const DumpObject& o : header_.objects)
            if (o.bookkeeping && o.type == "table") mergeBookkeeping(o);
        for (const DumpObject& o : header_.objects)
            if (o.bookkeeping && o.type != "table") create(o);
        for (const DumpObject& o : header_.objects)
            if (!o.bookkeeping && o.type == "table") create(o);
        // Indexes before the rows: an empty table with the dump's indexes takes the rows (and index
        // entries) page by page instead of row by row.
        for (const DumpObject& o : header_.objects)
            if (!o.bookkeeping && o.type == "index") create(o);
        for (const DumpObject& o : header_.objects)
            if (!o.bookkeeping && o.type == "table") copyRows(o);
        for (const DumpObject& o : header_.objects)
            if (!o.bookkeeping && (o.type == "view" || o.type == "trigger")) create(o);
    }

private:
    void refuseExisting() {
        for (const DumpObject& o : header_.objects) {
            if (o.bookkeeping) {
                if (o.type != "table" || options_.ignore || !Exists(db_, o.name)) continue;
                if (const std::string key = KeyConflict(db_, o.name); !key.empty())
                    throw DumpError("IMP-00015: following statement failed because the object already exists:" +
                                    Chunked(BookkeepingStatement(o.name, key)));
                continue;
            }
            if (!Exists(db_, o.name)) continue;
            existing_.insert(o.name);
            if (!options_.ignore)
                throw DumpError("IMP-00015: following statement failed because the object already exists:" +
                                Chunked(o.sql));
        }
    }

    void create(const DumpObject& o) {
        if (existing_.count(o.name) || Exists(db_, o.name)) return;
        exec(db_, o.sql);
    }

    void copyRows(const DumpObject& table) {
        const std::string source = std::string(kDump) + "." + quoteIdentifier(table.name);
        std::int64_t inserted;
        if (!existing_.count(table.name)) {
            // Same definition, no column list: SQLite copies the table and its indexes whole.
            exec(db_, "INSERT INTO main." + quoteIdentifier(table.name) + " SELECT * FROM " + source);
            inserted = sqlite3_changes64(db_);
            if (inserted != table.rows)
                throw DumpError(std::string(kDamagedDump) + "\ntable " + table.name +
                                " holds " + std::to_string(inserted) + " rows, the header records " +
                                std::to_string(table.rows));
        } else {
            // A table that was there already: append what fits, skip rows whose key exists.
            const std::vector<std::string> columns = Columns(db_, kDump, table.name);
            exec(db_, "INSERT OR IGNORE INTO main." + quoteIdentifier(table.name) + " (" + Join(columns) + ") SELECT " +
                          Join(columns) + " FROM " + source);
            inserted = sqlite3_changes64(db_);
            if (inserted < table.rows)
                report_.warning("IMP-00019: row rejected due to ORACLE error 1 (" +
                                std::to_string(table.rows - inserted) + " rows)\nIMP-00003: ORACLE error 1 encountered\n"
                                "ORA-00001: unique constraint violated");
        }
        report_.line(TableLine(". . importing table", Quoted(table.name), inserted, " rows imported"));
    }

    // The engine's bookkeeping rows (sequences and the like): created when missing, merged by key
    // otherwise, keeping what the target holds.
    void mergeBookkeeping(const DumpObject& table) {
        if (!Exists(db_, table.name)) {
            exec(db_, table.sql);
            exec(db_, "INSERT INTO main." + quoteIdentifier(table.name) + " SELECT * FROM " + kDump + "." + quoteIdentifier(table.name));
            return;
        }
        const std::vector<std::string> theirs = Columns(db_, kDump, table.name);
        const std::vector<std::string> ours = Columns(db_, "main", table.name);
        std::vector<std::string> shared;
        for (const std::string& c : theirs)
            for (const std::string& d : ours)
                if (sqlite3_stricmp(c.c_str(), d.c_str()) == 0) shared.push_back(d);
        if (shared.empty()) return;
        exec(db_, "INSERT OR IGNORE INTO main." + quoteIdentifier(table.name) + " (" + Join(shared) + ") SELECT " +
                      Join(shared) + " FROM " + kDump + "." + quoteIdentifier(table.name));
    }

    sqlite3* db_;
    const DumpHeader& header_;
    const ImportOptions& options_;
    Report& report_;
    std::set<std::string> existing_;
};

}  // namespace

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

void ImportDump(sqlite3* target, const std::string& dumpPath, const DumpHeader& header,
                const ImportOptions& options, Report& report) {
    // The dump is read by its name: it must still be the file whose every byte was verified, when
    // it is attached and when the rows read from it are committed.
    RefuseChangedDump(FileIdentity(dumpPath), header);
    Statement(target, "ATTACH DATABASE ? AS " + std::string(kDump)).bind(1, dumpPath).run();
    try {
        exec(target, "BEGIN IMMEDIATE");
        exec(target, "PRAGMA defer_foreign_keys = ON");
        Importer(target, header, options, report).run();
        if (options.beforeCommit) options.beforeCommit();
        RefuseChangedDump(FileIdentity(dumpPath), header);
        exec(target, "COMMIT");
    } catch (...) {
        if (!sqlite3_get_autocommit(target)) sqlite3_exec(target, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(target, ("DETACH DATABASE " + std::string(kDump)).c_str(), nullptr, nullptr, nullptr);
        throw;
    }
    exec(target, "DETACH DATABASE " + std::string(kDump));
}

void ShowDump(const DumpHeader& header, const std::string& dumpPath, const std::string& toUser, Report& report) {
    report.line(". importing " + header.owner + "'s objects into " + toUser + " (SHOW=Y: nothing is imported)");
    report.line("Export file " + dumpPath + ": format version " + std::to_string(header.version) + ", owner " +
                header.owner + ", host string " + header.host + ", exported by " + header.exportedBy + " at " +
                header.created);
    for (const DumpObject& o : header.objects) {
        if (o.bookkeeping) continue;
        report.line(Chunked(o.sql).substr(1));
        if (o.type == "table")
            report.line(TableLine(". . skipping table", Quoted(o.name), o.rows, " rows"));
    }
    if (const std::int64_t sequences = header.sequences())
        report.line(". . " + std::to_string(sequences) + " sequences with their current values");
    for (const Grant& g : header.grants)
        report.line(" \"GRANT " + g.name + " TO " + header.owner + (g.admin ? " WITH ADMIN OPTION" : "") +
                    "\"  (" + (g.kind == "ROLE" ? "role" : "system privilege") + ", information only)");
}

}  // namespace tools
