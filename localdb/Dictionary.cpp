#include "Dictionary.h"

#include "OraFunctions.h"
#include "PasswordHash.h"
#include "Privileges.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace localdb {
namespace {

constexpr const char* kCreateTables = R"SQL(
CREATE TABLE PRINCIPALS(
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  NAME TEXT NOT NULL UNIQUE,
  TYPE INTEGER NOT NULL,
  SALT TEXT,
  PASSWORD_HASH TEXT,
  ACCOUNT_STATUS TEXT NOT NULL DEFAULT 'OPEN',
  LOCK_DATE DATE,
  DEFAULT_TABLESPACE TEXT,
  TEMPORARY_TABLESPACE TEXT,
  CREATED DATE NOT NULL);
CREATE TABLE SYS_PRIVS(
  GRANTEE INTEGER NOT NULL REFERENCES PRINCIPALS(ID) ON DELETE CASCADE,
  PRIVILEGE TEXT NOT NULL,
  ADMIN_OPTION INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(GRANTEE, PRIVILEGE));
CREATE TABLE ROLE_GRANTS(
  GRANTEE INTEGER NOT NULL REFERENCES PRINCIPALS(ID) ON DELETE CASCADE,
  ROLE INTEGER NOT NULL REFERENCES PRINCIPALS(ID) ON DELETE CASCADE,
  ADMIN_OPTION INTEGER NOT NULL DEFAULT 0,
  DEFAULT_ROLE INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY(GRANTEE, ROLE));
CREATE INDEX ROLE_GRANTS_BY_ROLE ON ROLE_GRANTS(ROLE);
CREATE TABLE TABLESPACES(
  ID INTEGER PRIMARY KEY,
  NAME TEXT NOT NULL UNIQUE,
  CONTENTS TEXT NOT NULL,
  STATUS TEXT NOT NULL DEFAULT 'ONLINE');
CREATE TABLE SESSIONS(
  SID INTEGER PRIMARY KEY AUTOINCREMENT,
  USER_ID INTEGER NOT NULL,
  PID INTEGER NOT NULL,
  PROCESS_START INTEGER NOT NULL,
  LOGON_TIME DATE NOT NULL,
  PROGRAM TEXT);
CREATE INDEX SESSIONS_BY_USER ON SESSIONS(USER_ID);
CREATE TABLE SETTINGS(NAME TEXT PRIMARY KEY, VALUE TEXT NOT NULL);
)SQL";

// Every principal the given one holds: itself, PUBLIC and the roles granted to either, nested.
constexpr const char* kHeldPrincipals = R"SQL(
WITH RECURSIVE HELD(ID) AS (SELECT ?1 UNION SELECT 1 UNION
  SELECT R.ROLE FROM ROLE_GRANTS R JOIN HELD H ON R.GRANTEE = H.ID) )SQL";

std::string nowText() { return storedDate(now()); }

}  // namespace

std::optional<std::uint64_t> processStartTime(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content;
    if (!stat || !std::getline(stat, content)) return std::nullopt;
    const auto close = content.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(content.substr(close + 2));
    std::string field;
    // Fields after the command name start at field 3 (state); the start time is field 22.
    for (int index = 3; fields >> field; ++index) {
        if (index == 3 && field == "Z") return std::nullopt;  // a zombie no longer holds its sessions
        if (index == 22) return std::stoull(field);
    }
    return std::nullopt;
}

void Dictionary::create(const std::filesystem::path& file, const std::string& systemPassword,
                        const std::string& sysPassword, VerifierCost verifierCost) {
    if (!verifierCostAccepted(verifierCost)) throw std::invalid_argument("password verifier cost out of range");
    Dictionary dict(file);
    auto& db = dict.db_;
    dict.write([&] {
        db.exec(kCreateTables);
        Statement setting(db.get(), "INSERT INTO SETTINGS(NAME, VALUE) VALUES('VERIFIER_MEMORY_KIB', ?), "
                                    "('VERIFIER_PASSES', ?)");
        setting.bind(1, std::to_string(verifierCost.memoryKiB)).bind(2, std::to_string(verifierCost.passes)).run();
        dict.verifierCost_ = verifierCost;
        const std::string created = nowText();
        auto addFixed = [&](std::int64_t id, const std::string& name, int type, const std::string& password) {
            Statement insert(db.get(),
                             "INSERT INTO PRINCIPALS(ID, NAME, TYPE, SALT, PASSWORD_HASH, DEFAULT_TABLESPACE, "
                             "TEMPORARY_TABLESPACE, CREATED) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
            insert.bind(1, id).bind(2, name).bind(3, std::int64_t{type});
            if (type == 1) {
                const Verifier verifier = makeVerifier(password, verifierCost);
                insert.bind(4, verifier.salt).bind(5, verifier.hash).bind(6, std::string("SYSTEM"))
                    .bind(7, std::string("TEMP"));
            }
            insert.bind(8, created).run();
        };
        addFixed(0, "SYS", 1, sysPassword.empty() ? systemPassword : sysPassword);
        addFixed(1, "PUBLIC", 0, {});
        addFixed(2, "CONNECT", 0, {});
        addFixed(3, "RESOURCE", 0, {});
        addFixed(4, "DBA", 0, {});
        addFixed(5, "SYSTEM", 1, systemPassword);
        for (const char* role : {"SELECT_CATALOG_ROLE", "EXP_FULL_DATABASE", "IMP_FULL_DATABASE",
                                 "AQ_ADMINISTRATOR_ROLE"})
            dict.addRole(role);
        db.exec("INSERT INTO TABLESPACES(ID, NAME, CONTENTS) VALUES (0, 'SYSTEM', 'PERMANENT'), "
                "(1, 'SYSAUX', 'PERMANENT'), (2, 'UNDOTBS1', 'UNDO'), (3, 'TEMP', 'TEMPORARY'), "
                "(4, 'USERS', 'PERMANENT')");
        for (const auto& p : privileges::connectRole()) dict.grantPrivilege(2, p, false);
        for (const auto& p : privileges::resourceRole()) dict.grantPrivilege(3, p, false);
        for (const auto& p : privileges::all()) dict.grantPrivilege(4, p, true);
        const auto selectCatalog = dict.find("SELECT_CATALOG_ROLE")->id;
        dict.grantPrivilege(selectCatalog, privileges::kSelectAnyDictionary, false);
        for (const char* role : {"EXP_FULL_DATABASE", "IMP_FULL_DATABASE"}) {
            const auto id = dict.find(role)->id;
            dict.grantPrivilege(id, privileges::kCreateSession, false);
            dict.grantPrivilege(id, "SELECT ANY TABLE", false);
            dict.grantRole(id, selectCatalog, false);
        }
        const auto imp = dict.find("IMP_FULL_DATABASE")->id;
        for (const char* p : {"CREATE ANY TABLE", "INSERT ANY TABLE", "CREATE ANY INDEX", "CREATE ANY VIEW",
                              "CREATE ANY SEQUENCE", "CREATE USER", "GRANT ANY PRIVILEGE", "GRANT ANY ROLE"})
            dict.grantPrivilege(imp, p, false);
        const auto aq = dict.find("AQ_ADMINISTRATOR_ROLE")->id;
        for (const char* p : {privileges::kEnqueueAnyQueue, privileges::kDequeueAnyQueue, privileges::kManageAnyQueue})
            dict.grantPrivilege(aq, p, true);
        for (const std::int64_t role : {selectCatalog, dict.find("EXP_FULL_DATABASE")->id, imp, aq})
            dict.grantRole(4, role, true);
        for (const std::int64_t user : {0, 5}) {
            dict.grantRole(user, 4, true);
            dict.grantPrivilege(user, "UNLIMITED TABLESPACE", false);
        }
        dict.grantRole(0, 2, true);
        dict.grantRole(0, 3, true);
    });
}

Dictionary::Dictionary(const std::filesystem::path& file) : db_(file, Connection::Durability::Full) {}

static Principal readPrincipal(Statement& s) {
    Principal p;
    p.id = s.integer(0);
    p.name = s.text(1);
    p.type = static_cast<int>(s.integer(2));
    p.accountStatus = s.text(3);
    p.defaultTablespace = s.text(4);
    p.temporaryTablespace = s.text(5);
    return p;
}

static constexpr const char* kPrincipalColumns =
    "SELECT ID, NAME, TYPE, ACCOUNT_STATUS, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE FROM PRINCIPALS ";

std::optional<Principal> Dictionary::find(const std::string& name) {
    Statement s(db_.get(), std::string(kPrincipalColumns) + "WHERE NAME = ?");
    s.bind(1, name);
    if (!s.step()) return std::nullopt;
    return readPrincipal(s);
}

std::optional<Principal> Dictionary::find(std::int64_t id) {
    Statement s(db_.get(), std::string(kPrincipalColumns) + "WHERE ID = ?");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return readPrincipal(s);
}

bool Dictionary::passwordMatches(std::int64_t id, const std::string& password, std::string* earlierVerifier) {
    Statement s(db_.get(), "SELECT SALT, PASSWORD_HASH FROM PRINCIPALS WHERE ID = ? AND TYPE = 1");
    s.bind(1, id);
    if (!s.step() || s.isNull(0) || s.isNull(1)) {
        // As slow as a real check, so that the answer's time does not tell which users exist.
        makeVerifier(password, verifierCost());
        return false;
    }
    const std::string hash = s.text(1);
    if (!verifierMatches(s.text(0), hash, password)) return false;
    if (earlierVerifier && !verifierIsCurrent(hash, verifierCost())) *earlierVerifier = hash;
    return true;
}

VerifierCost Dictionary::verifierCost() {
    if (verifierCost_) return *verifierCost_;
    verifierCost_ = kDefaultVerifierCost;
    Statement table(db_.get(), "SELECT 1 FROM sqlite_master WHERE name = 'SETTINGS'");
    if (!table.step()) return *verifierCost_;
    Statement s(db_.get(), "SELECT (SELECT VALUE FROM SETTINGS WHERE NAME = 'VERIFIER_MEMORY_KIB'), "
                           "(SELECT VALUE FROM SETTINGS WHERE NAME = 'VERIFIER_PASSES')");
    if (!s.step() || s.isNull(0) || s.isNull(1)) return *verifierCost_;
    auto unsignedOf = [](std::int64_t value) {
        return value < 0 || value > std::numeric_limits<unsigned>::max() ? 0u : static_cast<unsigned>(value);
    };
    const VerifierCost stored{unsignedOf(s.integer(0)), unsignedOf(s.integer(1))};
    if (verifierCostAccepted(stored)) verifierCost_ = stored;  // a damaged setting leaves the default
    return *verifierCost_;
}

bool Dictionary::hasPrivilege(std::int64_t id, const std::string& privilege) {
    Statement s(db_.get(), std::string(kHeldPrincipals) +
                               "SELECT 1 FROM SYS_PRIVS WHERE GRANTEE IN (SELECT ID FROM HELD) AND PRIVILEGE = ?2");
    s.bind(1, id).bind(2, privilege);
    return s.step();
}

bool Dictionary::hasRole(std::int64_t id, const std::string& role) {
    Statement s(db_.get(), std::string(kHeldPrincipals) +
                               "SELECT 1 FROM HELD JOIN PRINCIPALS P ON P.ID = HELD.ID WHERE P.NAME = ?2 AND P.TYPE = 0");
    s.bind(1, id).bind(2, role);
    return s.step();
}

bool Dictionary::canGrantPrivilege(std::int64_t id, const std::string& privilege) {
    if (hasPrivilege(id, privileges::kGrantAnyPrivilege)) return true;
    Statement s(db_.get(), std::string(kHeldPrincipals) +
                               "SELECT 1 FROM SYS_PRIVS WHERE GRANTEE IN (SELECT ID FROM HELD) AND PRIVILEGE = ?2 "
                               "AND ADMIN_OPTION = 1");
    s.bind(1, id).bind(2, privilege);
    return s.step();
}

bool Dictionary::canGrantRole(std::int64_t id, std::int64_t role) {
    if (hasPrivilege(id, privileges::kGrantAnyRole)) return true;
    Statement s(db_.get(), std::string(kHeldPrincipals) +
                               "SELECT 1 FROM ROLE_GRANTS WHERE GRANTEE IN (SELECT ID FROM HELD) AND ROLE = ?2 "
                               "AND ADMIN_OPTION = 1");
    s.bind(1, id).bind(2, role);
    return s.step();
}

bool Dictionary::roleReaches(std::int64_t role, std::int64_t target) {
    Statement s(db_.get(), "WITH RECURSIVE R(ID) AS (SELECT ?1 UNION SELECT G.ROLE FROM ROLE_GRANTS G JOIN R "
                           "ON G.GRANTEE = R.ID) SELECT 1 FROM R WHERE ID = ?2");
    s.bind(1, role).bind(2, target);
    return s.step();
}

bool Dictionary::tablespaceExists(const std::string& name) { return !tablespaceContents(name).empty(); }

std::string Dictionary::tablespaceContents(const std::string& name) {
    Statement s(db_.get(), "SELECT CONTENTS FROM TABLESPACES WHERE NAME = ?");
    s.bind(1, name);
    return s.step() ? s.text(0) : std::string();
}

std::int64_t Dictionary::addUser(const std::string& name, const std::string& password,
                                 const std::string& defaultTablespace, const std::string& temporaryTablespace,
                                 bool locked) {
    const Verifier verifier = makeVerifier(password, verifierCost());
    Statement s(db_.get(), "INSERT INTO PRINCIPALS(NAME, TYPE, SALT, PASSWORD_HASH, ACCOUNT_STATUS, LOCK_DATE, "
                           "DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, CREATED) VALUES(?, 1, ?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, name).bind(2, verifier.salt).bind(3, verifier.hash).bind(4, std::string(locked ? "LOCKED" : "OPEN"));
    if (locked) s.bind(5, nowText());
    s.bind(6, defaultTablespace).bind(7, temporaryTablespace).bind(8, nowText()).run();
    return sqlite3_last_insert_rowid(db_.get());
}

std::int64_t Dictionary::addRole(const std::string& name) {
    Statement s(db_.get(), "INSERT INTO PRINCIPALS(NAME, TYPE, CREATED) VALUES(?, 0, ?)");
    s.bind(1, name).bind(2, nowText()).run();
    return sqlite3_last_insert_rowid(db_.get());
}

void Dictionary::setPassword(std::int64_t id, const std::string& password) {
    const Verifier verifier = makeVerifier(password, verifierCost());
    Statement s(db_.get(), "UPDATE PRINCIPALS SET SALT = ?, PASSWORD_HASH = ? WHERE ID = ?");
    s.bind(1, verifier.salt).bind(2, verifier.hash).bind(3, id).run();
}

void Dictionary::renewVerifier(std::int64_t id, const std::string& password, const std::string& earlier) {
    const Verifier verifier = makeVerifier(password, verifierCost());
    Statement s(db_.get(), "UPDATE PRINCIPALS SET SALT = ?, PASSWORD_HASH = ? WHERE ID = ? AND PASSWORD_HASH = ?");
    s.bind(1, verifier.salt).bind(2, verifier.hash).bind(3, id).bind(4, earlier).run();
}

void Dictionary::setLocked(std::int64_t id, bool locked) {
    Statement s(db_.get(), "UPDATE PRINCIPALS SET ACCOUNT_STATUS = ?, LOCK_DATE = ? WHERE ID = ?");
    s.bind(1, std::string(locked ? "LOCKED" : "OPEN"));
    if (locked) s.bind(2, nowText());
    s.bind(3, id).run();
}

void Dictionary::setTablespaces(std::int64_t id, const std::optional<std::string>& defaultTs,
                                const std::optional<std::string>& temporaryTs) {
    Statement s(db_.get(), "UPDATE PRINCIPALS SET DEFAULT_TABLESPACE = COALESCE(?, DEFAULT_TABLESPACE), "
                           "TEMPORARY_TABLESPACE = COALESCE(?, TEMPORARY_TABLESPACE) WHERE ID = ?");
    if (defaultTs) s.bind(1, *defaultTs);
    if (temporaryTs) s.bind(2, *temporaryTs);
    s.bind(3, id).run();
}

void Dictionary::removePrincipal(std::int64_t id) {
    Statement s(db_.get(), "DELETE FROM PRINCIPALS WHERE ID = ?");
    s.bind(1, id).run();
}

void Dictionary::grantPrivilege(std::int64_t grantee, const std::string& privilege, bool adminOption) {
    // A second grant keeps an admin option given before, as Oracle does.
    Statement s(db_.get(), "INSERT INTO SYS_PRIVS(GRANTEE, PRIVILEGE, ADMIN_OPTION) VALUES(?, ?, ?) "
                           "ON CONFLICT(GRANTEE, PRIVILEGE) DO UPDATE SET ADMIN_OPTION = MAX(ADMIN_OPTION, excluded.ADMIN_OPTION)");
    s.bind(1, grantee).bind(2, privilege).bind(3, std::int64_t{adminOption}).run();
}

void Dictionary::grantRole(std::int64_t grantee, std::int64_t role, bool adminOption) {
    Statement s(db_.get(), "INSERT INTO ROLE_GRANTS(GRANTEE, ROLE, ADMIN_OPTION) VALUES(?, ?, ?) "
                           "ON CONFLICT(GRANTEE, ROLE) DO UPDATE SET ADMIN_OPTION = MAX(ADMIN_OPTION, excluded.ADMIN_OPTION)");
    s.bind(1, grantee).bind(2, role).bind(3, std::int64_t{adminOption}).run();
}

bool Dictionary::revokePrivilege(std::int64_t grantee, const std::string& privilege) {
    Statement s(db_.get(), "DELETE FROM SYS_PRIVS WHERE GRANTEE = ? AND PRIVILEGE = ?");
    s.bind(1, grantee).bind(2, privilege).run();
    return sqlite3_changes(db_.get()) > 0;
}

bool Dictionary::revokeRole(std::int64_t grantee, std::int64_t role) {
    Statement s(db_.get(), "DELETE FROM ROLE_GRANTS WHERE GRANTEE = ? AND ROLE = ?");
    s.bind(1, grantee).bind(2, role).run();
    return sqlite3_changes(db_.get()) > 0;
}

std::int64_t Dictionary::registerSession(std::int64_t userId, const std::string& program) {
    const long pid = ::getpid();
    const auto started = processStartTime(pid).value_or(0);
    Statement s(db_.get(), "INSERT INTO SESSIONS(USER_ID, PID, PROCESS_START, LOGON_TIME, PROGRAM) VALUES(?, ?, ?, ?, ?)");
    s.bind(1, userId).bind(2, std::int64_t{pid}).bind(3, static_cast<std::int64_t>(started)).bind(4, nowText())
        .bind(5, program).run();
    return sqlite3_last_insert_rowid(db_.get());
}

void Dictionary::unregisterSession(std::int64_t sid) {
    Statement s(db_.get(), "DELETE FROM SESSIONS WHERE SID = ?");
    s.bind(1, sid).run();
}

void Dictionary::forgetDeadSessions() {
    std::vector<std::int64_t> dead;
    {
        Statement s(db_.get(), "SELECT SID, PID, PROCESS_START FROM SESSIONS");
        while (s.step()) {
            const auto started = processStartTime(static_cast<long>(s.integer(1)));
            if (!started || static_cast<std::int64_t>(*started) != s.integer(2)) dead.push_back(s.integer(0));
        }
    }
    for (auto sid : dead) unregisterSession(sid);
}

int Dictionary::liveSessions(std::int64_t userId) {
    forgetDeadSessions();
    Statement s(db_.get(), "SELECT COUNT(*) FROM SESSIONS WHERE USER_ID = ?");
    s.bind(1, userId);
    s.step();
    return static_cast<int>(s.integer(0));
}

}  // namespace localdb
