#include <gtest/gtest.h>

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
