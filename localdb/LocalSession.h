#pragma once

// A session: the logged-on user, a connection whose "main" is the user's schema file (other
// users' schemas attached by their names while a statement needs them, the dictionary attached
// under a name no statement can write), and a dictionary connection for the statements that change users,
// roles and grants.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Dictionary.h"
#include "Lexer.h"
#include "Sqlite.h"
#include "Translator.h"
#include "localdb.h"

namespace localdb {

class TokenStream;

class RowsCursor : public Cursor {
public:
    using Row = std::vector<std::optional<std::string>>;
    RowsCursor(std::vector<std::string> names, std::vector<Row> rows) : names_(std::move(names)), rows_(std::move(rows)) {}
    bool next() override { return ++position_ < static_cast<long>(rows_.size()); }
    int columnCount() const override { return static_cast<int>(names_.size()); }
    std::string columnName(int index) const override { return names_.at(index); }
    std::optional<std::string> value(int index) const override;
    std::optional<std::string> value(const std::string& columnName) const override;
    size_t rowCount() const { return rows_.size(); }

private:
    std::vector<std::string> names_;
    std::vector<Row> rows_;
    long position_ = -1;
};

class LocalSession : public Session {
public:
    // `dict` is the connection the logon checked the password on.
    LocalSession(std::filesystem::path folder, std::string host, const Principal& user,
                 std::unique_ptr<Dictionary> dict);
    ~LocalSession() override;

    const std::string& host() const override { return host_; }
    const std::string& user() const override { return user_.name; }
    void execute(const std::string& sql) override;
    std::unique_ptr<Cursor> query(const std::string& sql) override;
    void commit() override;
    void rollback() override;
    std::filesystem::path schemaFile(const std::string& owner) override;
    long long rowsProcessed() const override { return rowsProcessed_; }

    // Used by the sequence functions registered on the connection.
    std::int64_t nextValue(const std::string& owner, const std::string& sequence);
    std::int64_t currentValue(const std::string& owner, const std::string& sequence) const;

private:
    void dispatch(const std::vector<Token>& tokens, size_t end);
    std::unique_ptr<RowsCursor> runQuery(const std::vector<Token>& tokens, size_t begin, size_t end);
    std::unique_ptr<RowsCursor> readRows(const Translation& translation);
    static bool drawsSequences(const Translation& translation);  // calls NEXTVAL
    void lockSequencesOf(const std::set<std::string>& owners);
    // Runs body, again in a new transaction while one that has only read meets a newer snapshot.
    void restartingStaleReads(const std::function<void()>& body);
    void runDml(const std::vector<Token>& tokens, size_t end);

    // Objects of a schema.
    void createTable(TokenStream& in, size_t end);
    void createView(TokenStream& in, size_t end, bool orReplace);
    void createIndex(TokenStream& in, size_t end, bool unique);
    void createSequence(TokenStream& in);
    void dropObject(TokenStream& in, const std::string& kind);
    void alterTable(TokenStream& in, size_t end);
    void truncateTable(TokenStream& in);

    // Users, roles and grants.
    void createUser(TokenStream& in);
    void alterUser(TokenStream& in);
    void dropUser(TokenStream& in);
    void createRole(TokenStream& in);
    void dropRole(TokenStream& in);
    void grant(TokenStream& in);
    void revoke(TokenStream& in);
    void alterSession(TokenStream& in);
    void grantNamed(const std::string& privilegeOrRole, const std::string& grantee, bool adminOption);
    void runPlsql(const std::string& sql, const std::vector<Token>& tokens);

    // Helpers.
    struct ObjectRef {
        std::string owner;  // empty: the session's own schema
        std::string name;
    };
    ObjectRef objectRef(TokenStream& in);
    std::string schemaAlias(const std::string& owner);  // "main" or the attached alias
    void requireOwnerAccess(const std::string& owner, const std::string& anyPrivilege, bool notFoundIfMissing);
    void attachOwners(const std::set<std::string>& owners);
    void detachOwnersIfIdle();
    void checkDictionaryViews(const std::set<std::string>& views);
    bool hasPrivilege(const std::string& privilege);
    void requirePrivilege(const std::string& privilege);
    bool isUser(const std::string& name);
    void beginDml();
    void commitPending();  // the implicit commit before DDL
    bool objectExists(const std::string& alias, const std::string& name);
    std::string password(TokenStream& in);
    Translator translatorFor(const std::string& owner);
    [[noreturn]] void rethrow(const SqliteFailure& failure, const std::string& owner, bool deleting);
    static int authorize(void* session, int action, const char* what, const char* detail, const char* database,
                         const char* view);
    bool catalogRights();

    std::filesystem::path folder_;
    std::string host_;
    Principal user_;
    std::unique_ptr<Dictionary> dict_;
    Connection work_;
    std::int64_t sid_ = -1;
    std::string dateFormat_;
    std::map<std::string, std::int64_t> currentValues_;
    std::set<std::string> attached_;
    long long rowsProcessed_ = 0;
    bool wroteInTransaction_ = false;
    std::optional<bool> catalogRights_;  // asked once per statement, when a catalog view is read
};

}  // namespace localdb
