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
// True when the file holds any table, view, index or sequence of the user.
bool hasObjects(const std::filesystem::path& file);
// Removes the file with its WAL and shared-memory companions.
void remove(const std::filesystem::path& file);

}  // namespace localdb::schema
