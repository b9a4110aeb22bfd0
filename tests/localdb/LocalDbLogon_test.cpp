#include <gtest/gtest.h>

#include "PasswordHash.h"
#include "Sqlite.h"
#include "TestDatabase.h"

using localdb::OraError;
using localdb::Session;

namespace {

int logonError(const std::string& host, const std::string& user, const std::string& password) {
    try {
        Session::open(host, user, password);
    } catch (const OraError& e) {
        return e.code();
    }
    return 0;
}

}  // namespace

TEST(LocalDbLogon, RefusesAsOracleDoesAndAcceptsWhatOracleAccepts) {
    TestDatabase db;
    db.createUser("SCOTT", "Tiger");
    db.run("system/manager", {"CREATE USER NOSESSION IDENTIFIED BY pw",
                              "CREATE USER LOCKEDOUT IDENTIFIED BY pw ACCOUNT LOCK", "GRANT CONNECT TO LOCKEDOUT",
                              "CREATE ROLE NESTED_ROLE", "GRANT CONNECT TO NESTED_ROLE",
                              "CREATE ROLE OUTER_ROLE", "GRANT NESTED_ROLE TO OUTER_ROLE",
                              "CREATE USER VIAROLE IDENTIFIED BY pw", "GRANT OUTER_ROLE TO VIAROLE"});
    struct Case {
        const char* host;
        const char* user;
        const char* password;
        int code;
    } cases[] = {
        {"NOSUCHDB", "system", "manager", 12154},
        {"../TESTDB", "system", "manager", 12154},
        {"testdb", "system", "manager", 0},      // host strings ignore case
        {"TESTDB", "SYSTEM", "Manager", 1017},   // passwords keep their case
        {"TESTDB", "nobody", "manager", 1017},   // unknown user: same answer as a wrong password
        {"TESTDB", "scott", "Tiger", 0},         // unquoted user names are upper-cased
        {"TESTDB", "\"scott\"", "Tiger", 1017},  // a quoted name keeps its case
        {"TESTDB", "scott", "tiger", 1017},
        {"TESTDB", "CONNECT", "", 1017},         // a role is not a user
        {"TESTDB", "nosession", "pw", 1045},
        {"TESTDB", "lockedout", "pw", 28000},
        {"TESTDB", "lockedout", "wrong", 1017},  // a locked account does not reveal itself
        {"TESTDB", "viarole", "pw", 0},          // CREATE SESSION through nested roles
        {"TESTDB", "sys", "manager", 0},         // SYS takes SYSTEM's password
    };
    for (const auto& c : cases)
        EXPECT_EQ(logonError(c.host, c.user, c.password), c.code) << c.host << " " << c.user << "/" << c.password;
}

TEST(LocalDbLogon, MessagesCarryOraclesTexts) {
    TestDatabase db;
    db.run("system/manager", {"CREATE USER NOSESSION IDENTIFIED BY pw"});
    try {
        Session::open("TESTDB", "system", "bad");
        FAIL();
    } catch (const OraError& e) {
        EXPECT_STREQ(e.what(), "ORA-01017: invalid username/password; logon denied");
    }
    try {
        Session::open("TESTDB", "nosession", "pw");
        FAIL();
    } catch (const OraError& e) {
        EXPECT_STREQ(e.what(), "ORA-01045: user NOSESSION lacks CREATE SESSION privilege; logon denied");
    }
    try {
        Session::open("NOWHERE", "system", "manager");
        FAIL();
    } catch (const OraError& e) {
        EXPECT_STREQ(e.what(), "ORA-12154: TNS:could not resolve the connect identifier specified");
    }
}

TEST(LocalDbLogon, CreatingAnExistingDatabaseIsRefused) {
    TestDatabase db;
    EXPECT_THROW(localdb::createDatabase("testdb", "other"), OraError);
    EXPECT_NO_THROW(Session::open("TESTDB", "system", "manager"));  // the first one is untouched
}

TEST(LocalDbLogon, AccountUnlockAndPasswordChangeTakeEffect) {
    TestDatabase db;
    db.createUser("BLAKE", "first");
    db.run("system/manager", {"ALTER USER BLAKE ACCOUNT LOCK"});
    EXPECT_EQ(logonError("TESTDB", "blake", "first"), 28000);
    db.run("system/manager", {"ALTER USER BLAKE IDENTIFIED BY second ACCOUNT UNLOCK"});
    EXPECT_EQ(logonError("TESTDB", "blake", "first"), 1017);
    EXPECT_EQ(logonError("TESTDB", "blake", "second"), 0);
}

namespace {

// SALT and PASSWORD_HASH of a principal, read from the dictionary file itself.
std::pair<std::string, std::string> storedVerifier(const TestDatabase& db, const std::string& name) {
    localdb::Connection dict(db.root() + "/TESTDB/dictionary.db", localdb::Connection::Durability::Full);
    localdb::Statement s(dict.get(), "SELECT SALT, PASSWORD_HASH FROM PRINCIPALS WHERE NAME = ?");
    s.bind(1, name);
    return s.step() ? std::make_pair(s.text(0), s.text(1)) : std::make_pair(std::string(), std::string());
}

}  // namespace

TEST(LocalDbLogon, PasswordsAreKeptAsSaltedSlowVerifiers) {
    TestDatabase db("TESTDB", "manager", localdb::kVerifierIterations);
    db.createUser("SCOTT", "same");
    db.createUser("BLAKE", "same");
    const auto scott = storedVerifier(db, "SCOTT"), blake = storedVerifier(db, "BLAKE");
    EXPECT_EQ(scott.second.rfind("PBKDF2-SHA512$210000$", 0), 0u) << scott.second;
    EXPECT_EQ(scott.first.size(), 32u);  // 16 random bytes
    EXPECT_NE(scott.first, blake.first);
    EXPECT_NE(scott.second, blake.second);
    EXPECT_EQ(scott.second.find("same"), std::string::npos);
}

TEST(LocalDbLogon, ADatabaseOfThePreviousVersionLogsOnAndItsVerifiersAreUpgraded) {
    TestDatabase db("TESTDB", "manager", localdb::kVerifierIterations);
    db.createUser("SCOTT", "tiger");
    {
        // Verifiers as the previous version wrote them (salted SHA-256, 201 rounds).
        localdb::Connection dict(db.root() + "/TESTDB/dictionary.db", localdb::Connection::Durability::Full);
        dict.exec("UPDATE PRINCIPALS SET SALT = '00112233445566778899aabbccddeeff', PASSWORD_HASH = "
                  "'bbff470c9f6c09ec08f5027d1ab13b28097783a91e82b8cc3ec47b95351a0424' WHERE NAME = 'SYSTEM'");
        dict.exec("UPDATE PRINCIPALS SET SALT = '0f1e2d3c4b5a69788796a5b4c3d2e1f0', PASSWORD_HASH = "
                  "'634f4bccdc2d14bb1332e8b616484e2becc1996a918cddf2b921b2cf5378daa6' WHERE NAME = 'SCOTT'");
    }
    const auto earlier = storedVerifier(db, "SCOTT");
    EXPECT_EQ(logonError("TESTDB", "scott", "Tiger"), 1017);
    EXPECT_EQ(storedVerifier(db, "SCOTT"), earlier);  // a wrong password changes nothing

    EXPECT_EQ(logonError("TESTDB", "system", "manager"), 0);
    EXPECT_EQ(logonError("TESTDB", "scott", "tiger"), 0);
    for (const char* user : {"SYSTEM", "SCOTT"}) {
        const auto upgraded = storedVerifier(db, user);
        EXPECT_EQ(upgraded.second.rfind("PBKDF2-SHA512$210000$", 0), 0u) << user << ": " << upgraded.second;
    }
    EXPECT_EQ(logonError("TESTDB", "scott", "tiger"), 0);  // the new form answers the same password
    EXPECT_EQ(logonError("TESTDB", "scott", "lion"), 1017);
}
