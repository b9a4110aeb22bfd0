#pragma once

// Thin RAII helpers over the sqlite3 C API, with the engine's connection settings.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace localdb {

// How long a statement waits for another connection's lock before it gives up. Long, because a
// utility may hold a schema for a whole import; a server would make the session wait as well.
inline constexpr int kBusyTimeoutMs = 300000;

// Thrown for an SQLite failure that has no Oracle meaning of its own; sessions translate it.
struct SqliteFailure : std::runtime_error {
    SqliteFailure(int rc, const std::string& message) : std::runtime_error(message), code(rc) {}
    int code;
};

// Another connection holds a lock the failed call needed.
inline bool isBusy(const SqliteFailure& failure) {
    return (failure.code & 0xff) == SQLITE_BUSY || (failure.code & 0xff) == SQLITE_LOCKED;
}

class Connection {
public:
    enum class Durability { Normal, Full };
    Connection() = default;
    Connection(const std::filesystem::path& file, Durability durability, int busyTimeoutMs = kBusyTimeoutMs);
    explicit Connection(sqlite3* handle) : db_(handle) {}
    ~Connection();
    Connection(Connection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens a file with the given flags and none of the engine's settings (a dump file, say).
    static Connection openPlain(const std::string& path, int flags);

    sqlite3* get() const { return db_; }
    void exec(const std::string& sql);  // one or more statements without results
    // Closes now; throws when the close fails (a pending write could not be finished).
    void close();
    bool inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }
    sqlite3* release() { auto* d = db_; db_ = nullptr; return d; }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& value);
    Statement& bind(int index, std::int64_t value);
    Statement& bindNull(int index);
    bool step();  // true while a row is ready
    void run() { while (step()) {} }
    Statement& reset();  // ready to run again, bindings cleared

    std::string text(int column) const;
    std::optional<std::string> optText(int column) const;
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    int columns() const { return sqlite3_column_count(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Applies the engine's settings to a freshly opened handle: WAL, busy waiting, foreign keys,
// synchronous mode, and the Oracle functions the stored views and defaults may call.
void configureConnection(sqlite3* db, Connection::Durability durability, int busyTimeoutMs = kBusyTimeoutMs);

[[noreturn]] void throwSqlite(sqlite3* db, int rc);

// One or more statements without results, on a handle the caller owns.
void exec(sqlite3* db, const std::string& sql);
// The first column of the first row as an integer; 0 when there is no row.
std::int64_t queryInteger(sqlite3* db, const std::string& sql);

}  // namespace localdb
