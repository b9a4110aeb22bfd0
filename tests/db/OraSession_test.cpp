#include "OraComponent.h"
#include "RaisedError.h"
#include "TestDatabase.h"
#include "basOraCommon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Runs the call and returns the error it raised; fails the test when it raised nothing.
template <typename Call>
RaisedError RaisedBy(Call&& call) {
    try {
        call();
    } catch (const RaisedError& e) {
        return e;
    }
    ADD_FAILURE() << "nothing was raised";
    return RaisedError(0, {}, {});
}

// The shared session globals start empty and are closed after each test.
class SharedSession : public ::testing::Test {
protected:
    void SetUp() override { Login("SYSTEM", "manager"); }
    void TearDown() override {
        OraClose();
        RegisterOraComponent(kOraSessionProgId, nullptr);
    }
    static void Login(const QString& user, const QString& password, const QString& host = "TESTDB") {
        gUserName = user;
        gPassword = password;
        gHostString = host;
    }
    std::shared_ptr<OraDatabase> Connect(const QString& user, const QString& password) {
        return CreateOraSession(kOraSessionProgId)->ConnectDatabase("TESTDB", user + "/" + password, 0);
    }

    TestDatabase db;
};

// ---- the component on the local engine ----

TEST_F(SharedSession, ResultSet_StandsOnFirstRow_LoopsToEnd_FieldPastEndRaises) {
    auto database = Connect("SYSTEM", "manager");
    database->ExecuteStatement("CREATE TABLE T1 (ID NUMBER, NAME VARCHAR2(20))");
    database->ExecuteStatement("INSERT INTO T1 VALUES (2, 'two')");
    database->ExecuteStatement("INSERT INTO T1 VALUES (1, NULL)");
    // Each statement is committed: another session sees the rows.
    EXPECT_EQ(db.rows("system/manager", "SELECT COUNT(*) FROM T1"), (std::vector<std::vector<std::string>>{{"2"}}));

    for (int options : {0, 4}) {
        auto rows = database->OpenResultSet("SELECT ID, NAME FROM T1 ORDER BY ID", options);
        EXPECT_FALSE(rows->AtStart());
        EXPECT_FALSE(rows->AtEnd());
        EXPECT_EQ(rows->Field("ID").toString(), "1");
        EXPECT_TRUE(rows->Field("name").isNull());  // column names without regard to case; NULL
        rows->MoveToNext();
        EXPECT_EQ(rows->Field("NAME").toString(), "two");
        rows->MoveToNext();
        EXPECT_TRUE(rows->AtEnd());
        EXPECT_EQ(RaisedBy([&] { rows->Field("ID"); }).number(), 4098);
        rows->MoveToNext();  // stays past the end
        EXPECT_TRUE(rows->AtEnd());
        rows->MoveToFirst();
        EXPECT_EQ(rows->Field("ID").toString(), "1");
        EXPECT_EQ(RaisedBy([&] { rows->Field("NOSUCH"); }).number(), 904);
    }
}

TEST_F(SharedSession, EmptyResultSet_IsAtStartAndAtEnd_FieldRaises) {
    auto rows = Connect("SYSTEM", "manager")->OpenResultSet("SELECT NAME FROM SYS.USER$ WHERE NAME = 'NOBODY'", 4);
    EXPECT_TRUE(rows->AtStart());
    EXPECT_TRUE(rows->AtEnd());
    rows->MoveToFirst();
    EXPECT_TRUE(rows->AtEnd());
    EXPECT_EQ(RaisedBy([&] { rows->Field("NAME"); }).number(), 4098);
}

TEST_F(SharedSession, Failures_RaiseTheDatabaseCodeAndText) {
    struct Case {
        const char* what;
        std::function<void()> call;
        qint64 number;
        const char* text;
    };
    const Case cases[] = {
        {"wrong password", [&] { Connect("SYSTEM", "wrong"); }, 1017, "ORA-01017: "},
        {"unknown host", [&] { CreateOraSession(kOraSessionProgId)->ConnectDatabase("NOSUCHDB", "SYSTEM/manager", 0); },
         12154, "ORA-12154: "},
        {"unknown table", [&] { Connect("SYSTEM", "manager")->ExecuteStatement("DROP TABLE NO_SUCH_TABLE"); }, 942,
         "ORA-00942: "},
        {"bad query", [&] { Connect("SYSTEM", "manager")->OpenResultSet("SELECT * FROM NO_SUCH_TABLE", 0); }, 942,
         "ORA-00942: "},
        {"closed database", [&] {
             auto database = Connect("SYSTEM", "manager");
             database->CloseDatabase();
             database->ExecuteStatement("CREATE TABLE T2 (ID NUMBER)");
         }, 3114, "ORA-03114: "},
    };
    for (const Case& c : cases) {
        const RaisedError e = RaisedBy(c.call);
        EXPECT_EQ(e.number(), c.number) << c.what;
        EXPECT_THAT(e.description().toStdString(), StartsWith(c.text)) << c.what;
    }
}

TEST_F(SharedSession, Registry_UnknownProgIdRaises_RegisteredComponentReplacesTheLocalOne) {
    EXPECT_EQ(RaisedBy([] { CreateOraSession("No.Such.Component"); }).number(), 429);

    struct Refusing : OraSession {
        std::shared_ptr<OraDatabase> ConnectDatabase(const QString&, const QString&, int) override {
            throw RaisedError(1, "Refusing", "refused");
        }
    };
    RegisterOraComponent("oracleinprocserver.xorasession", [] { return std::make_shared<Refusing>(); });
    EXPECT_EQ(RaisedBy([] { OraOpen(); }).description(), "refused");
    RegisterOraComponent(kOraSessionProgId, nullptr);
    EXPECT_NO_THROW(OraOpen());
}

// ---- the shared session ----

// Records what the helpers send, to check the statement texts themselves.
struct Recorded {
    QString database, connect;
    QStringList statements;
    QString query;
    int options = -1;
};

class RecordingDatabase : public OraDatabase {
public:
    explicit RecordingDatabase(Recorded& r) : r_(r) {}
    void ExecuteStatement(const QString& sql) override { r_.statements << sql; }
    std::unique_ptr<OraResultSet> OpenResultSet(const QString& sql, int options) override {
        r_.query = sql;
        r_.options = options;
        throw RaisedError(942, "RecordingDatabase", "ORA-00942: table or view does not exist");
    }
    void CloseDatabase() override { throw RaisedError(3114, "RecordingDatabase", "ORA-03114: not connected"); }
private:
    Recorded& r_;
};

TEST_F(SharedSession, OraOpen_ConnectsWithTheGlobalsAndSetsTheDateFormat_FillUserListSendsTheUserQuery) {
    Recorded r;
    struct Session : OraSession {
        Recorded& r;
        explicit Session(Recorded& rec) : r(rec) {}
        std::shared_ptr<OraDatabase> ConnectDatabase(const QString& name, const QString& connect, int) override {
            r.database = name;
            r.connect = connect;
            return std::make_shared<RecordingDatabase>(r);
        }
    };
    RegisterOraComponent(kOraSessionProgId, [&r] { return std::make_shared<Session>(r); });
    Login("scott", "ti/ger", "ORCL");
    OraOpen();
    EXPECT_EQ(r.database, "ORCL");
    EXPECT_EQ(r.connect, "scott/ti/ger");
    EXPECT_EQ(r.statements, QStringList{"ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY/MM/DD HH24:MI:SS'"});

    EXPECT_EQ(RaisedBy([&] { FillUserList(); }).number(), 942);
    EXPECT_EQ(r.query, " SELECT NAME FROM SYS.USER$ \r WHERE TYPE#=1 ORDER BY NAME ");
    EXPECT_EQ(r.options, 4);

    // A failing CloseDatabase is swallowed and the references still go.
    EXPECT_NO_THROW(OraClose());
    EXPECT_EQ(gOraDatabase, nullptr);
    EXPECT_EQ(gOraSession, nullptr);
}

TEST_F(SharedSession, OraOpen_OnLocalEngine_SessionShowsDatesInTheProgramFormat) {
    OraOpen();
    ASSERT_NE(gOraDatabase, nullptr);
    auto rows = gOraDatabase->OpenResultSet(
        "SELECT TO_CHAR(TO_DATE('2024-03-05 13:04:09', 'YYYY-MM-DD HH24:MI:SS')) AS D FROM DUAL", 4);
    EXPECT_EQ(rows->Field("D").toString(), "2024/03/05 13:04:09");
}

TEST_F(SharedSession, FailingLogon_LeavesTheOpenDatabaseAsItWas) {
    OraOpen();
    const auto open = gOraDatabase;
    Login("SYSTEM", "wrong");
    EXPECT_EQ(RaisedBy([] { OraOpen(); }).number(), 1017);
    EXPECT_EQ(gOraDatabase, open);
    EXPECT_NO_THROW(gOraDatabase->ExecuteStatement("CREATE TABLE STILL_OPEN (ID NUMBER)"));
}

TEST_F(SharedSession, OraClose_BeforeAnyOpenAndTwice_RaisesNothing_AndEndsTheConnection) {
    EXPECT_NO_THROW(OraClose());
    db.createUser("SCOTT", "tiger");
    Login("SCOTT", "tiger");
    OraOpen();
    EXPECT_NO_THROW(OraClose());
    EXPECT_NO_THROW(OraClose());
    EXPECT_EQ(gOraDatabase, nullptr);
    EXPECT_EQ(gOraSession, nullptr);
    // A user still connected could not be dropped.
    EXPECT_NO_THROW(db.run("system/manager", {"DROP USER SCOTT CASCADE"}));
}

TEST_F(SharedSession, FillUserList_GivesTheUsersByName) {
    OraOpen();
    EXPECT_EQ(FillUserList(), (QStringList{"SYS", "SYSTEM"}));
    for (const char* name : {"ZED", "ALICE", "MIKE"}) db.createUser(name, "pw");
    EXPECT_EQ(FillUserList(), (QStringList{"ALICE", "MIKE", "SYS", "SYSTEM", "ZED"}));  // roles are not users
}

TEST_F(SharedSession, FillUserList_WithoutSessionOrRight_Raises) {
    const RaisedError noSession = RaisedBy([&] { FillUserList(); });
    EXPECT_EQ(noSession.number(), kProgramError);
    EXPECT_FALSE(noSession.description().isEmpty());

    db.createUser("PLAIN", "pw");  // CONNECT and RESOURCE only: may not read the user table
    Login("PLAIN", "pw");
    OraOpen();
    EXPECT_THAT(RaisedBy([&] { FillUserList(); }).description().toStdString(), StartsWith("ORA-"));
}

}  // namespace
