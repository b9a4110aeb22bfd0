#pragma once

// The dictionary file of one database: users and roles (one name space, as in SYS.USER$), system
// privileges, role grants, tablespaces and open sessions.
//
//   PRINCIPALS(ID PK AUTOINCREMENT, NAME UNIQUE, TYPE 1 user / 0 role, SALT, PASSWORD_HASH,
//              ACCOUNT_STATUS 'OPEN'|'LOCKED', LOCK_DATE, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, CREATED)
//   SYS_PRIVS(GRANTEE -> PRINCIPALS, PRIVILEGE, ADMIN_OPTION 0|1)
//   ROLE_GRANTS(GRANTEE -> PRINCIPALS, ROLE -> PRINCIPALS, ADMIN_OPTION 0|1, DEFAULT_ROLE 0|1)
//   TABLESPACES(ID, NAME UNIQUE, CONTENTS 'PERMANENT'|'TEMPORARY'|'UNDO', STATUS)
//   SESSIONS(SID PK, USER_ID, PID, PROCESS_START, LOGON_TIME, PROGRAM)
//   SETTINGS(NAME PK, VALUE): VERIFIER_MEMORY_KIB, VERIFIER_PASSES, the Argon2id cost of new verifiers
//              (databases made before hold VERIFIER_ITERATIONS or nothing, and take the default cost)
// Dates are stored as "YYYY-MM-DD HH24:MI:SS". Built-in ids: SYS 0, PUBLIC 1, CONNECT 2, RESOURCE 3,
// DBA 4, SYSTEM 5.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PasswordHash.h"
#include "Sqlite.h"

namespace localdb {

inline constexpr std::int64_t kSysId = 0;
inline constexpr std::int64_t kPublicId = 1;
inline constexpr std::int64_t kSystemId = 5;

struct Principal {
    std::int64_t id = -1;
    std::string name;
    int type = 1;  // 1 user, 0 role
    std::string accountStatus;
    std::string defaultTablespace, temporaryTablespace;
    bool isUser() const { return type == 1; }
};

class Dictionary {
public:
    static constexpr const char* kFileName = "dictionary.db";

    // Writes the tables and the built-in users, roles and tablespaces into an empty file.
    static void create(const std::filesystem::path& file, const std::string& systemPassword,
                       const std::string& sysPassword, VerifierCost verifierCost);
    explicit Dictionary(const std::filesystem::path& file);

    Connection& connection() { return db_; }

    std::optional<Principal> find(const std::string& name);
    std::optional<Principal> find(std::int64_t id);
    // `earlierVerifier` receives the stored verifier when the password matched one of an earlier form
    // or cost (see PasswordHash.h), and is left alone otherwise.
    bool passwordMatches(std::int64_t id, const std::string& password, std::string* earlierVerifier = nullptr);
    VerifierCost verifierCost();  // of new verifiers in this database
    // Held directly, through PUBLIC or through roles (nested).
    bool hasPrivilege(std::int64_t id, const std::string& privilege);
    bool hasRole(std::int64_t id, const std::string& role);
    bool canGrantPrivilege(std::int64_t id, const std::string& privilege);
    bool canGrantRole(std::int64_t id, std::int64_t role);
    bool tablespaceExists(const std::string& name);
    std::string tablespaceContents(const std::string& name);

    std::int64_t addUser(const std::string& name, const std::string& password, const std::string& defaultTablespace,
                         const std::string& temporaryTablespace, bool locked);
    std::int64_t addRole(const std::string& name);
    void setPassword(std::int64_t id, const std::string& password);
    // Replaces the verifier `earlier` with one of the current form; a verifier set since it was read
    // (ALTER USER ... IDENTIFIED BY) stays as it is.
    void renewVerifier(std::int64_t id, const std::string& password, const std::string& earlier);
    void setLocked(std::int64_t id, bool locked);
    void setTablespaces(std::int64_t id, const std::optional<std::string>& defaultTs,
                        const std::optional<std::string>& temporaryTs);
    void removePrincipal(std::int64_t id);
    void grantPrivilege(std::int64_t grantee, const std::string& privilege, bool adminOption);
    void grantRole(std::int64_t grantee, std::int64_t role, bool adminOption);
    bool revokePrivilege(std::int64_t grantee, const std::string& privilege);  // false when not held
    bool revokeRole(std::int64_t grantee, std::int64_t role);
    bool roleReaches(std::int64_t role, std::int64_t target);  // `role` holds `target`, maybe through others

    // Sessions, each tied to its process (pid and start time, so that a reused pid is not taken for it).
    std::int64_t registerSession(std::int64_t userId, const std::string& program);
    void unregisterSession(std::int64_t sid);
    // Live sessions of a user; sessions whose process is gone are forgotten on the way.
    int liveSessions(std::int64_t userId);
    void forgetDeadSessions();

    // Runs `body` in one write transaction of the dictionary (BEGIN IMMEDIATE ... COMMIT).
    template <class F>
    void write(F&& body) {
        db_.exec("BEGIN IMMEDIATE");
        try {
            body();
            db_.exec("COMMIT");
        } catch (...) {
            try { db_.exec("ROLLBACK"); } catch (...) {}
            throw;
        }
    }

private:
    Connection db_;
    std::optional<VerifierCost> verifierCost_;  // read once
};

// The start time of a process in clock ticks since boot, or nothing when it does not run.
std::optional<std::uint64_t> processStartTime(long pid);

}  // namespace localdb
