#pragma once

// One user's schema: a SQLite file of its own, "schemas/U<user id>.db" in the database folder.
//
// Everything the user owns lives in that file as SQLite objects, under the names Oracle stores
// (upper case unless created quoted):
//  - tables, whose declared column types keep the Oracle type text ("VARCHAR2(30)", "NUMBER(10,2)",
//    "DATE"); DATE values are text "YYYY-MM-DD HH24:MI:SS";
//  - indexes; views, stored translated and naming only the schema's own tables, unqualified;
//  - the engine's bookkeeping, in tables whose names start with "ORA$":
//      ORA$SEQUENCES(NAME TEXT PRIMARY KEY,     -- sequence name
//                    MIN_VALUE INTEGER NOT NULL, MAX_VALUE INTEGER NOT NULL,
//                    INCREMENT_BY INTEGER NOT NULL,
//                    CYCLE_FLAG TEXT NOT NULL,  -- 'Y' or 'N'
//                    CACHE_SIZE INTEGER NOT NULL,
//                    LAST_NUMBER INTEGER NOT NULL) -- the value the next NEXTVAL hands out
// Rule: every ORA$ table is bookkeeping; every other entry of sqlite_master whose name does not
// start with "sqlite_" is an object of the user. Nothing about a user's objects is kept elsewhere,
// so a schema filled by plain SQLite (the import utility) is seen by the engine as it is.

#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "Sqlite.h"

namespace localdb::schema {

inline constexpr const char* kSequencesTable = "ORA$SEQUENCES";
inline constexpr const char* kCreateSequences =
    "CREATE TABLE IF NOT EXISTS \"ORA$SEQUENCES\"(NAME TEXT PRIMARY KEY, MIN_VALUE INTEGER NOT NULL, "
    "MAX_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL, CYCLE_FLAG TEXT NOT NULL, "
    "CACHE_SIZE INTEGER NOT NULL, LAST_NUMBER INTEGER NOT NULL)";
// SQL condition on sqlite_master rows (alias-free) that selects the user's objects.
inline constexpr const char* kUserObjectFilter =
    "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'ORA$%'";

std::filesystem::path fileFor(const std::filesystem::path& databaseFolder, long long userId);
// Creates the bookkeeping tables when they are missing (idempotent).
void prepare(sqlite3* db, const std::string& schemaAlias = "main");
// True when the schema open as "main" on db holds any table, view, index or sequence of the user.
bool hasObjects(sqlite3* db);

// A schema in use is never dropped. "In use" rests on SQLite's own lock of the schema file: every
// writer of a schema (a session's DML or DDL, the import utility's one transaction, a page copy
// into the file) holds the file's write lock until it commits or rolls back. DROP USER first takes
// that lock itself with BEGIN EXCLUSIVE, waiting kDropWaitMs for a writer to finish, and refuses
// with ORA-00054 if it cannot; it keeps the lock while it removes the user from the dictionary and
// deletes the file, so no writer can slip in between. A writer that opened the file before the drop
// and gets the lock after it writes into a deleted file: refuseCommitsToDroppedSchemas makes its
// commit fail instead of reporting work that is gone.
inline constexpr int kDropWaitMs = 1000;

class DropLock {
public:
    explicit DropLock(const std::filesystem::path& file);  // throws ORA-00054 while another writer holds it
    ~DropLock();
    sqlite3* db() const { return db_.get(); }

private:
    Connection db_;
};

// Every commit on db fails (SQLITE_CONSTRAINT_COMMITHOOK, the transaction rolled back) when a
// schema file it writes no longer exists at its path.
void refuseCommitsToDroppedSchemas(sqlite3* db);
// Removes the file with its WAL and shared-memory companions.
void remove(const std::filesystem::path& file);

}  // namespace localdb::schema
