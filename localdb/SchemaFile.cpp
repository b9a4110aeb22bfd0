#include "SchemaFile.h"

#include "Lexer.h"
#include "Sqlite.h"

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

bool hasObjects(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return false;
    Connection db(file, Connection::Durability::Normal);
    Statement objects(db.get(), std::string("SELECT 1 FROM sqlite_master WHERE ") + kUserObjectFilter + " LIMIT 1");
    if (objects.step()) return true;
    Statement hasSequences(db.get(), "SELECT 1 FROM sqlite_master WHERE name = 'ORA$SEQUENCES'");
    if (!hasSequences.step()) return false;
    Statement sequences(db.get(), "SELECT 1 FROM \"ORA$SEQUENCES\" LIMIT 1");
    return sequences.step();
}

void remove(const std::filesystem::path& file) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + suffix, ignored);
}

}  // namespace localdb::schema
