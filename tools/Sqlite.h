#pragma once

// The few SQLite calls the utilities make, with errors turned into exceptions.

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tools {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }
private:
    int code_;
};

// Owns a connection; closes it at the end.
class Connection {
public:
    Connection() = default;
    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection() { if (db_) sqlite3_close_v2(db_); }
    Connection(Connection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
    Connection& operator=(Connection&&) = delete;
    Connection(const Connection&) = delete;
    sqlite3* get() const { return db_; }
    // Closes now; throws when the close fails (a pending write could not be finished).
    void close();
private:
    sqlite3* db_ = nullptr;
};

Connection OpenFile(const std::string& path, int flags);

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text);
    Statement& bind(int index, std::int64_t value);
    bool step();  // true while a row is there
    void run() { while (step()) {} }
    Statement& reset() { sqlite3_reset(stmt_); sqlite3_clear_bindings(stmt_); return *this; }
    std::string text(int column) const;
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    int columns() const { return sqlite3_column_count(stmt_); }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const std::string& sql);
std::int64_t QueryInteger(sqlite3* db, const std::string& sql);

// "name" with inner quotes doubled.
std::string QuoteName(const std::string& name);

}  // namespace tools
