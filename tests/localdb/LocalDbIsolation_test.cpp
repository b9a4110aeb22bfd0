// What one user can reach of the dictionary, of other users and of the built-in accounts.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "TestDatabase.h"

using Rows = std::vector<std::vector<std::string>>;
namespace fs = std::filesystem;

namespace {

unsigned modeOf(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// Every folder and file of a database folder with its mode, for a readable failure.
std::map<std::string, unsigned> modesUnder(const fs::path& folder) {
    std::map<std::string, unsigned> modes{{".", modeOf(folder)}};
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        modes[fs::relative(entry.path(), folder).string()] = modeOf(entry.path());
    return modes;
}

void expectOwnersAlone(const fs::path& folder) {
    const auto modes = modesUnder(folder);
    EXPECT_GE(modes.size(), 5u);  // ., schemas, dictionary.db and its companions, a schema file
    for (const auto& [name, mode] : modes)
        EXPECT_EQ(mode, fs::is_directory(folder / name) ? 0700u : 0600u) << name << " " << std::oct << mode;
}

}  // namespace

TEST(LocalDbIsolation, AnOrdinaryUserReachesTheDictionaryOnlyThroughItsViews) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger", {"CREATE VIEW"});
    auto scott = db.logon("scott/tiger");
    const char* refused[] = {
        // as the escalation was found: read the verifiers, grant DBA, take over SYS
        "SELECT NAME, SALT, PASSWORD_HASH FROM PRINCIPALS",
        "INSERT INTO ROLE_GRANTS(GRANTEE, ROLE, ADMIN_OPTION, DEFAULT_ROLE) SELECT ID, 4, 1, 1 FROM USER_USERS",
        "UPDATE PRINCIPALS SET SALT = NULL WHERE NAME = 'SYS'",
        "DELETE FROM SESSIONS",
        // the same under other names and through other constructs
        "SELECT * FROM ORA$DICT.PRINCIPALS",
        "select * from \"ORA$DICT\".\"PRINCIPALS\"",
        "SELECT * FROM Ora$Dict.Sys_Privs",
        "INSERT INTO \"ORA$DICT\".SYS_PRIVS VALUES (10, 'CREATE USER', 1)",
        "WITH P AS (SELECT * FROM PRINCIPALS) SELECT * FROM P",
        "WITH DBA_USERS AS (SELECT NAME, PASSWORD_HASH FROM PRINCIPALS) SELECT * FROM DBA_USERS",
        "WITH R(N) AS (SELECT 1 FROM DUAL UNION ALL SELECT N + 1 FROM R, PRINCIPALS WHERE N < 2) SELECT * FROM R",
        "SELECT COUNT(*) FROM SESSIONS",
        "SELECT * FROM (SELECT * FROM TABLESPACES)",
        "SELECT USERNAME FROM USER_USERS WHERE USERNAME IN (SELECT NAME FROM PRINCIPALS)",
        "SELECT * FROM pragma_table_info('PRINCIPALS', 'ORA$DICT')",
        "SELECT * FROM pragma_table_info('PRINCIPALS')",
        "CREATE TABLE COPY AS SELECT * FROM PRINCIPALS",
        // catalog views quoted or qualified still need the catalog right
        "SELECT * FROM \"DBA_USERS\"",
        "SELECT * FROM \"SYS\".\"USER$\"",
        "SELECT * FROM SYS.USER$",
    };
    for (const char* sql : refused) EXPECT_EQ(OraCodeOf(*scott, sql), 942) << sql;
    // A view of the user's cannot carry the dictionary either.
    if (OraCodeOf(*scott, "CREATE VIEW LEAK AS SELECT * FROM PRINCIPALS") == 0) {
        EXPECT_EQ(OraCodeOf(*scott, "SELECT * FROM LEAK"), 942);
    }
    scott->commit();

    EXPECT_EQ(OraCodeOf(*scott, "CREATE USER EVE IDENTIFIED BY pw"), 1031);  // still no DBA
    EXPECT_NO_THROW(db.logon("sys/manager"));                                // SYS's verifier untouched
    EXPECT_EQ(db.rows("scott/tiger", "SELECT USERNAME FROM USER_USERS"), (Rows{{"SCOTT"}}));
    // A WITH query named like a dictionary view does not take the view's place.
    EXPECT_EQ(db.rows("scott/tiger", "WITH USER_USERS AS (SELECT NAME AS USERNAME FROM PRINCIPALS) "
                                     "SELECT USERNAME FROM \"USER_USERS\""),
              (Rows{{"SCOTT"}}));
    // A table of the user's with a dictionary table's name is the user's own.
    db.run("scott/tiger", {"CREATE TABLE PRINCIPALS (NAME VARCHAR2(30))", "INSERT INTO PRINCIPALS VALUES ('mine')"});
    EXPECT_EQ(db.rows("scott/tiger", "SELECT NAME FROM PRINCIPALS"), (Rows{{"mine"}}));
    EXPECT_EQ(db.rows("scott/tiger", "SELECT COUNT(*) FROM PRINCIPALS"), (Rows{{"1"}}));
}

TEST(LocalDbIsolation, CatalogViewsAnswerWhoeverHoldsTheCatalogRight) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    for (const char* sql : {"SELECT USERNAME FROM DBA_USERS WHERE USERNAME = 'SCOTT'",
                            "SELECT USERNAME FROM \"DBA_USERS\" WHERE USERNAME = 'SCOTT'",
                            "SELECT NAME FROM SYS.USER$ WHERE NAME = 'SCOTT'",
                            "SELECT NAME FROM \"SYS\".\"USER$\" WHERE NAME = 'SCOTT'",
                            "SELECT GRANTEE FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'SCOTT' AND GRANTED_ROLE = 'CONNECT'"})
        EXPECT_EQ(db.rows("system/manager", sql), (Rows{{"SCOTT"}})) << sql;
    auto system = db.logon("system/manager");
    for (const char* view : {"DUAL", "SYS.USER$", "DBA_USERS", "ALL_USERS", "USER_USERS", "USER_SYS_PRIVS",
                             "USER_ROLE_PRIVS", "DBA_SYS_PRIVS", "DBA_ROLE_PRIVS", "DBA_ROLES", "DBA_TABLESPACES",
                             "USER_TABLESPACES", "SESSION_ROLES", "SESSION_PRIVS", "USER_TABLES", "USER_VIEWS",
                             "USER_INDEXES", "USER_SEQUENCES", "USER_OBJECTS", "USER_TAB_COLUMNS"})
        for (const std::string select : {"SELECT COUNT(*) FROM ", "SELECT * FROM "})
            EXPECT_EQ(OraCodeOf(*system, select + view), 0) << select << view;
}

TEST(LocalDbIsolation, TheBuiltInAccountsStay) {
    TestDatabase db;
    auto sys = db.logon("sys/manager");
    struct Case {
        const char* sql;
        int code;
    } cases[] = {
        {"DROP USER SYS", 28014},   {"DROP USER SYS CASCADE", 28014}, {"DROP USER sys CASCADE", 28014},
        {"DROP USER SYSTEM CASCADE", 28014}, {"DROP ROLE PUBLIC", 1937}, {"DROP ROLE \"PUBLIC\"", 1919},
    };
    for (const auto& c : cases) EXPECT_EQ(OraCodeOf(*sys, c.sql), c.code) << c.sql;
    EXPECT_NO_THROW(db.logon("sys/manager"));
    EXPECT_NO_THROW(db.logon("system/manager"));
    EXPECT_EQ(db.rows("system/manager", "SELECT COUNT(*) FROM SESSION_PRIVS WHERE PRIVILEGE = 'CREATE SESSION'"),
              (Rows{{"1"}}));
}

TEST(LocalDbIsolation, ADatabaseIsItsOwnersAlone) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.run("scott/tiger", {"CREATE TABLE T (X NUMBER)", "INSERT INTO T VALUES (1)"});
    auto held = db.logon("scott/tiger");  // keeps the -wal and -shm files in place
    expectOwnersAlone(fs::path(db.root()) / "TESTDB");
}

TEST(LocalDbIsolation, ADatabaseMadeReadableToAllGetsTheOwnersModesAtItsNextLogon) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.run("scott/tiger", {"CREATE TABLE T (X NUMBER)"});
    const fs::path folder = fs::path(db.root()) / "TESTDB";
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
    fs::permissions(folder, fs::perms(0755));  // as the previous version left it
    auto held = db.logon("scott/tiger");
    expectOwnersAlone(folder);
}

TEST(LocalDbIsolation, ADataFolderOtherAccountsCanWriteIsRefused) {
    TestDatabase db;
    const fs::path root = db.root(), folder = root / "TESTDB";
    fs::permissions(folder, fs::perms(0770));
    try {
        db.logon("system/manager");
        FAIL() << "logged on";
    } catch (const localdb::OraError& e) {
        EXPECT_EQ(e.code(), 1034);
        EXPECT_NE(std::string(e.what()).find("the data folder " + folder.string() + " can be written by other accounts"),
                  std::string::npos) << e.what();
    }
    EXPECT_EQ(modeOf(folder), 0770u);  // refused, not quietly changed
    fs::permissions(folder, fs::perms(0700));
    EXPECT_NO_THROW(db.logon("system/manager"));

    fs::permissions(root, fs::perms(0777));
    EXPECT_THROW(db.logon("system/manager"), localdb::OraError);
    EXPECT_THROW(localdb::createDatabase("OTHERDB", "manager"), localdb::OraError);
    fs::permissions(root, fs::perms(0700));
    EXPECT_FALSE(fs::exists(root / "OTHERDB"));
}
