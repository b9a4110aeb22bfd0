#include "SchemaFile.h"

#include "Errors.h"
#include "Lexer.h"
#include "Sqlite.h"

#include <sys/stat.h>

#include <cerrno>

namespace localdb::schema {

std::filesystem::path fileFor(const std::filesystem::path& databaseFolder, long long userId) {
    return databaseFolder / "schemas" / ("U" + std::to_string(userId) + ".db");
}

void prepare(sqlite3* db, const std::string& schemaAlias) {
    Statement check(db, "SELECT 1 FROM " + quoteIdentifier(schemaAlias) +
                            ".sqlite_master WHERE type = 'table' AND name = 'ORA$SEQUENCES'");
    if (check.step()) return;
    std::string create = kCreateSequences;
    create.replace(create.find("\"ORA$"), 0, quoteIdentifier(schemaAlias) + ".");
    Connection borrowed(db);
    try {
        borrowed.exec(create);
    } catch (...) {
        borrowed.release();
        throw;
    }
    borrowed.release();
}

bool hasObjects(sqlite3* db) {
    Statement objects(db, std::string("SELECT 1 FROM sqlite_master WHERE ") + kUserObjectFilter + " LIMIT 1");
    if (objects.step()) return true;
    Statement hasSequences(db, "SELECT 1 FROM sqlite_master WHERE name = 'ORA$SEQUENCES'");
    if (!hasSequences.step()) return false;
    Statement sequences(db, "SELECT 1 FROM \"ORA$SEQUENCES\" LIMIT 1");
    return sequences.step();
}

namespace {

// Opening the file already needs a shared lock (the WAL set-up reads it), which an import's page
// copy holds exclusively: the drop waits no longer for that than for the write lock.
Connection openForDrop(const std::filesystem::path& file) {
    try {
        return Connection(file, Connection::Durability::Normal, kDropWaitMs);
    } catch (const SqliteFailure& failure) {
        if (isBusy(failure)) throw ora::error(54, ora::kResourceBusy);
        throw;
    }
}

}  // namespace

DropLock::DropLock(const std::filesystem::path& file) : db_(openForDrop(file)) {
    try {
        db_.exec("BEGIN EXCLUSIVE");
    } catch (const SqliteFailure& failure) {
        if (isBusy(failure)) throw ora::error(54, ora::kResourceBusy);
        throw;
    }
}

DropLock::~DropLock() {
    if (db_.inTransaction()) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

namespace {

int refuseCommitToDroppedSchema(void* handle) {
    auto* db = static_cast<sqlite3*>(handle);
    for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i) {
        if (i == 1 || sqlite3_txn_state(db, name) != SQLITE_TXN_WRITE) continue;  // 1 is "temp"
        const char* file = sqlite3_db_filename(db, name);
        struct stat status;
        if (file && *file && ::stat(file, &status) != 0 && errno == ENOENT) return 1;
    }
    return 0;
}

}  // namespace

void refuseCommitsToDroppedSchemas(sqlite3* db) { sqlite3_commit_hook(db, refuseCommitToDroppedSchema, db); }

void remove(const std::filesystem::path& file) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + suffix, ignored);
}

}  // namespace localdb::schema
