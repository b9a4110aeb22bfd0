#pragma once

// The local database engine: an embedded stand-in for an Oracle server on SQLite.
// No Qt: the utilities and the console link it without the user interface.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PasswordHash.h"

struct sqlite3;

namespace localdb {

// An error of the database, with Oracle's code and text. what() is the full message as Oracle prints
// it, e.g. "ORA-01017: invalid username/password; logon denied" (several lines for PL/SQL errors).
class OraError : public std::runtime_error {
public:
    OraError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }  // 1017 for ORA-01017
private:
    int code_;
};

// VELMORA_DATA when set; else the "databases" folder beside the running executable when a
// Velmora.ini stands there (portable mode); else $XDG_DATA_HOME/velmora/databases
// (~/.local/share/velmora/databases).
std::filesystem::path dataRoot();

// Creates a new database (folder) under the data root; refuses an existing one.
// Built-in users SYS and SYSTEM (SYS takes the SYSTEM password when sysPassword is empty), roles
// CONNECT, RESOURCE, DBA, tablespaces SYSTEM, SYSAUX, USERS, TEMP (temporary), UNDOTBS1.
// verifierCost: the Argon2id cost of the database's password verifiers (PasswordHash.h). Only a
// throw-away database should take less than the default.
void createDatabase(const std::string& host, const std::string& systemPassword,
                    const std::string& sysPassword = {}, VerifierCost verifierCost = kDefaultVerifierCost);
bool databaseExists(const std::string& host);

// Rows of one query, fully read, with column access by name (case-insensitive).
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual bool next() = 0;  // moves to the next row; false past the last
    virtual int columnCount() const = 0;
    virtual std::string columnName(int index) const = 0;
    virtual std::optional<std::string> value(int index) const = 0;  // nullopt for NULL
    virtual std::optional<std::string> value(const std::string& columnName) const = 0;  // throws OraError 904
};

// One logon: a registered session of this process on one database.
class Session {
public:
    // ORA-12154 unknown host, ORA-01005 no password, ORA-01017 bad user or password, ORA-28000 locked,
    // ORA-01045 no CREATE SESSION.
    static std::unique_ptr<Session> open(const std::string& host, const std::string& user,
                                         const std::string& password);
    virtual ~Session() = default;  // rolls back what is not committed and unregisters the session

    virtual const std::string& host() const = 0;
    virtual const std::string& user() const = 0;  // as stored (upper case for unquoted names)

    // Any statement the engine understands: DDL commits, DML stays in the transaction.
    // A PL/SQL block "BEGIN ... END;" is one statement. Throws OraError.
    virtual void execute(const std::string& sql) = 0;
    virtual std::unique_ptr<Cursor> query(const std::string& sql) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Rows inserted, updated or deleted by the last execute() (0 for other statements).
    virtual long long rowsProcessed() const { return 0; }

    // For the export and import utilities: the SQLite file holding the schema of `owner`.
    // Needs the right to read (export) or write (import) another user's schema; throws ORA-01435
    // "user does not exist" for an unknown owner, ORA-01031 without the right.
    virtual std::filesystem::path schemaFile(const std::string& owner) = 0;
};

// Opens a user's schema file with the engine's settings (WAL, busy waiting, foreign keys), so the
// utilities work on it beside running sessions. A transaction open on it keeps the user from being
// dropped; a commit after the user was dropped fails (see schema::DropLock). The caller closes it
// with sqlite3_close.
sqlite3* openSchemaConnection(const std::filesystem::path& schemaFile);

}  // namespace localdb
