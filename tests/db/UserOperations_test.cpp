// CreateUser and DropUser against a local test database: what they leave in the database, the
// events they raise, and how they fail.

#include "ClsOracleControl.h"
#include "FaultyOraComponent.h"
#include "RaisedError.h"
#include "SessionHolder.h"
#include "TestDatabase.h"
#include "basOraCommon.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using Texts = std::set<std::string>;
const std::string kSystem = "SYSTEM/manager";

// ---- Answering the cascade question --------------------------------------------------------------

// Answers DropUser's cascade question with a fixed answer and keeps the lines it was asked.
struct QuestionAnswerer {
    QuestionAnswerer(ClsOracleControl& control, bool yes) {
        control.ConfirmCascade = [this, yes](const QString& line1, const QString& line2) {
            asked << line1 << line2;
            return yes;
        };
    }
    QStringList asked;  // line 1 and line 2 of each question
};

// ---- Fixture ------------------------------------------------------------------------------------

class UserOperations : public ::testing::Test {
protected:
    void SetUp() override {
        gHostString = "TESTDB";
        gUserName = "SYSTEM";
        gPassword = "manager";
        control.Connection = "TESTDB";
        QObject::connect(&control, &ClsOracleControl::Progress, [this] { events << "Progress"; });
        QObject::connect(&control, &ClsOracleControl::Initialize, [this] { events << "Initialize"; });
    }
    void TearDown() override {
        RegisterOraComponent(kOraSessionProgId, {});
        gOraDatabase.reset();
        gOraSession.reset();
    }

    // A user with its own default tablespace, CONNECT and RESOURCE, and the given privileges.
    void MakeUser(const std::string& name, const std::string& password, const std::vector<std::string>& privileges) {
        std::vector<std::string> statements = {"CREATE USER " + name + " IDENTIFIED BY " + password +
                                                   " DEFAULT TABLESPACE SYSAUX TEMPORARY TABLESPACE TEMP",
                                               "GRANT CONNECT TO " + name, "GRANT RESOURCE TO " + name};
        for (const auto& p : privileges) statements.push_back("GRANT " + p + " TO " + name);
        db.run(kSystem, statements);
    }
    void MakeTable(const std::string& logon) {
        db.run(logon, {"CREATE TABLE KEEPME (ID NUMBER)", "INSERT INTO KEEPME VALUES (1)"});
    }

    Texts Column(const std::string& query) {
        Texts values;
        for (const auto& row : db.rows(kSystem, query)) values.insert(row.at(0));
        return values;
    }
    Texts Privileges(const std::string& user) {
        return Column("select PRIVILEGE from dba_sys_privs where GRANTEE = '" + user + "'");
    }
    Texts Roles(const std::string& user) {
        return Column("select GRANTED_ROLE from dba_role_privs where GRANTEE = '" + user + "'");
    }
    std::vector<std::string> Tablespaces(const std::string& user) {
        const auto rows = db.rows(kSystem, "select DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE from dba_users "
                                           "where USERNAME = '" + user + "'");
        return rows.empty() ? std::vector<std::string>{} : rows.front();
    }
    bool UserExists(const std::string& user) { return !Tablespaces(user).empty(); }
    // Whether the user still owns the table MakeTable made, with its row.
    bool HasTable(const std::string& logon) {
        try {
            return db.rows(logon, "select ID from KEEPME").size() == 1;
        } catch (const localdb::OraError&) {
            return false;  // no such user (any more) or no such table
        }
    }

    // Runs CreateUser (or DropUser) and returns its error; number 0 when none was raised.
    RaisedError Run(void (ClsOracleControl::*method)()) {
        try {
            (control.*method)();
        } catch (const RaisedError& e) {
            return e;
        }
        return RaisedError(0, {}, {});
    }

    void FailStatement(std::function<bool(const QString&)> matches, int nth) {
        fault = {std::move(matches), nth, 0};
        RegisterOraComponent(kOraSessionProgId, [this] { return std::make_shared<FaultySession>(fault); });
    }

    // The step's text, and under it the database's error line when one made the step fail.
    void ExpectCreateUserError(const RaisedError& error, int step, const QString& description) {
        EXPECT_EQ(error.number(), 0x80040000LL + 1000 + step);
        EXPECT_EQ(error.source(), "CreateUser");
        EXPECT_EQ(error.description().section('\n', 0, 0), description);
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.back(), "Initialize");
        EXPECT_EQ(events.count("Initialize"), 1);
        EXPECT_EQ(gOraSession, nullptr);
        EXPECT_EQ(gOraDatabase, nullptr);
    }

    TestDatabase db;
    ClsOracleControl control;
    QStringList events;
    StatementFault fault;
};

QStringList ProgressThenInitialize(int progress) {
    QStringList expected;
    for (int i = 0; i < progress; ++i) expected << "Progress";
    return expected << "Initialize";
}

// ---- CreateUser ---------------------------------------------------------------------------------

TEST_F(UserOperations, Clone_GivesSameGrantsTablespacesAndItsOwnPassword) {
    MakeUser("REFU", "refpw", {"CREATE VIEW", "ENQUEUE ANY QUEUE", "CREATE SYNONYM"});
    control.FromUser = "REFU";
    control.FromPassword = "refpw";
    control.ToUser = "NEWU";
    control.ToPassword = "New pw#1";  // a blank and mixed case: sent quoted, kept as typed

    EXPECT_EQ(Run(&ClsOracleControl::CreateUser).number(), 0);

    EXPECT_EQ(events, ProgressThenInitialize(6));
    EXPECT_EQ(Privileges("NEWU"), Privileges("REFU"));
    EXPECT_TRUE(Privileges("NEWU").count("ENQUEUE ANY QUEUE"));
    EXPECT_EQ(Roles("NEWU"), (Texts{"CONNECT", "RESOURCE"}));
    EXPECT_EQ(Tablespaces("NEWU"), (std::vector<std::string>{"SYSAUX", "TEMP"}));
    EXPECT_NO_THROW(db.logon("NEWU/New pw#1"));
    EXPECT_THROW(db.logon("NEWU/new pw#1"), localdb::OraError);
    EXPECT_TRUE(UserExists("REFU"));
    EXPECT_EQ(gOraSession, nullptr);
    EXPECT_EQ(gOraDatabase, nullptr);
}

TEST_F(UserOperations, Restore_DropsObjectsAndRecreatesWithSevenProgress) {
    MakeUser("SCOTT", "tiger", {"CREATE VIEW"});
    MakeTable("SCOTT/tiger");
    const Texts privileges = Privileges("SCOTT");
    control.ToUser = "SCOTT";
    control.ToPassword = "tiger";

    EXPECT_EQ(Run(&ClsOracleControl::CreateUser).number(), 0);

    EXPECT_EQ(events, ProgressThenInitialize(7));
    EXPECT_FALSE(HasTable("SCOTT/tiger"));
    EXPECT_EQ(Privileges("SCOTT"), privileges);
    EXPECT_EQ(Roles("SCOTT"), (Texts{"CONNECT", "RESOURCE"}));
    EXPECT_EQ(Tablespaces("SCOTT"), (std::vector<std::string>{"SYSAUX", "TEMP"}));
    EXPECT_NO_THROW(db.logon("SCOTT/tiger"));
}

TEST_F(UserOperations, LowerCaseReferenceUser_FailsAtTablespaces) {
    MakeUser("REFU", "refpw", {});
    control.FromUser = "refu";  // logs on (names are upper-cased) but matches no dictionary row
    control.FromPassword = "refpw";
    control.ToUser = "NEWU";
    control.ToPassword = "pw";
    ExpectCreateUserError(Run(&ClsOracleControl::CreateUser), 4,
                          QStringLiteral("テーブルスペース名、一時テーブルスペース名の取得に失敗"));
    EXPECT_EQ(events, ProgressThenInitialize(3));
    EXPECT_FALSE(UserExists("NEWU"));
}

TEST_F(UserOperations, WrongPassword_StopsAtLogon) {
    MakeUser("REFU", "refpw", {});
    control.FromUser = "REFU";
    control.FromPassword = "wrong";
    control.ToUser = "NEWU";
    control.ToPassword = "pw";
    const RaisedError error = Run(&ClsOracleControl::CreateUser);
    ExpectCreateUserError(error, 1, QStringLiteral("Ｏｒａｃｌｅへの接続に失敗"));
    EXPECT_EQ(error.description().section('\n', 1), "ORA-01017: invalid username/password; logon denied");
    EXPECT_EQ(events, ProgressThenInitialize(0));
    EXPECT_FALSE(UserExists("NEWU"));
}

TEST_F(UserOperations, WrongAdministratorPassword_CountsAsRoleStep) {
    MakeUser("REFU", "refpw", {});
    gPassword = "wrong";
    control.FromUser = "REFU";
    control.FromPassword = "refpw";
    control.ToUser = "NEWU";
    control.ToPassword = "pw";
    ExpectCreateUserError(Run(&ClsOracleControl::CreateUser), 3, QStringLiteral("ロールの取得に失敗"));
    EXPECT_EQ(events, ProgressThenInitialize(3));
}

TEST_F(UserOperations, NamesDifferingInCase_AreNotTheSameUser) {
    MakeUser("SCOTT", "tiger", {});
    MakeTable("SCOTT/tiger");
    control.FromUser = "SCOTT";
    control.FromPassword = "tiger";
    control.ToUser = "scott";
    control.ToPassword = "tiger";
    ExpectCreateUserError(Run(&ClsOracleControl::CreateUser), 6, QStringLiteral("ユーザ scott の作成に失敗"));
    EXPECT_EQ(events, ProgressThenInitialize(4));
    EXPECT_TRUE(HasTable("SCOTT/tiger"));  // not dropped
}

TEST_F(UserOperations, ThirdPrivilegeFails_KeepsFirstTwoAndNoRoles) {
    MakeUser("REFU", "refpw", {"CREATE VIEW", "ENQUEUE ANY QUEUE", "CREATE SYNONYM", "CREATE SEQUENCE"});
    // The order CreateUser grants in is the order the reference user reads its privileges.
    std::vector<std::string> order;
    for (const auto& row : db.rows("REFU/refpw", "select * from user_sys_privs Where USERNAME = 'REFU'"))
        order.push_back(row.at(1));
    ASSERT_GE(order.size(), 3u);
    FailStatement([](const QString& sql) { return sql.startsWith("GRANT ") || sql.startsWith("BEGIN "); }, 3);
    control.FromUser = "REFU";
    control.FromPassword = "refpw";
    control.ToUser = "NEWU";
    control.ToPassword = "pw";

    ExpectCreateUserError(Run(&ClsOracleControl::CreateUser), 7,
                          "システム権限 " + QString::fromStdString(order[2]) + " の付加に失敗しました。");
    EXPECT_EQ(events, ProgressThenInitialize(5));
    EXPECT_EQ(Privileges("NEWU"), (Texts{order[0], order[1]}));
    EXPECT_TRUE(Roles("NEWU").empty());
}

TEST_F(UserOperations, RestoreFailingAtCreate_LeavesUserDropped) {
    MakeUser("SCOTT", "tiger", {});
    MakeTable("SCOTT/tiger");
    FailStatement([](const QString& sql) { return sql.startsWith("CREATE USER "); }, 1);
    control.ToUser = "SCOTT";
    control.ToPassword = "tiger";
    ExpectCreateUserError(Run(&ClsOracleControl::CreateUser), 6, QStringLiteral("ユーザ SCOTT の作成に失敗"));
    EXPECT_EQ(events, ProgressThenInitialize(5));
    EXPECT_FALSE(UserExists("SCOTT"));
}

TEST_F(UserOperations, UserConnectedElsewhere_IsNotDropped) {
    MakeUser("SCOTT", "tiger", {});
    MakeTable("SCOTT/tiger");
    SessionHolder other(VELMORA_BIN_DIR "/localdb", "TESTDB", "SCOTT/tiger");
    ASSERT_TRUE(other.ready());
    control.ToUser = "SCOTT";
    control.ToPassword = "tiger";
    ExpectCreateUserError(Run(&ClsOracleControl::CreateUser), 5, QStringLiteral("ユーザ SCOTT の削除に失敗"));
    EXPECT_EQ(events, ProgressThenInitialize(4));
    EXPECT_TRUE(HasTable("SCOTT/tiger"));
}

// ---- DropUser -----------------------------------------------------------------------------------

TEST_F(UserOperations, DropUserWithoutObjects_NoQuestion) {
    MakeUser("EMPTYU", "pw", {});
    QuestionAnswerer answerer(control, false);
    control.FromUser = "EMPTYU";
    EXPECT_EQ(Run(&ClsOracleControl::DropUser).number(), 0);
    EXPECT_TRUE(answerer.asked.isEmpty());
    EXPECT_FALSE(control.DropRefusal);
    EXPECT_FALSE(UserExists("EMPTYU"));
    EXPECT_EQ(gOraSession, nullptr);
    EXPECT_EQ(gOraDatabase, nullptr);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(UserOperations, DropUserWithObjects_AsksThenNoKeepsAndYesDrops) {
    MakeUser("SCOTT", "tiger", {});
    MakeTable("SCOTT/tiger");
    control.FromUser = "SCOTT";
    // Without anyone to answer, the answer is no; the database's refusal is kept for the caller.
    EXPECT_EQ(Run(&ClsOracleControl::DropUser).description(), QStringLiteral("削除中止"));
    EXPECT_TRUE(HasTable("SCOTT/tiger"));
    ASSERT_TRUE(control.DropRefusal);
    EXPECT_EQ(control.DropRefusal->number(), 1922);
    {
        QuestionAnswerer answerer(control, false);
        const RaisedError error = Run(&ClsOracleControl::DropUser);
        EXPECT_EQ(error.number(), 0x800403E9);
        EXPECT_EQ(error.source(), "DropUser");
        EXPECT_EQ(error.description(), QStringLiteral("削除中止"));
        EXPECT_EQ(answerer.asked,
                  (QStringList{QStringLiteral("ﾕｰｻﾞｰ[ SCOTT ]がｵﾌﾞｼﾞｪｸﾄをまだ所有しています"),
                               QStringLiteral("(CASCADEｵﾌﾟｼｮﾝを使って)ﾕｰｻﾞｰ[ SCOTT ]とｵﾌﾞｼﾞｪｸﾄをともに削除してもいいですか？")}));
        EXPECT_TRUE(HasTable("SCOTT/tiger"));
        EXPECT_EQ(gOraDatabase, nullptr);
    }
    {
        QuestionAnswerer answerer(control, true);
        EXPECT_EQ(Run(&ClsOracleControl::DropUser).number(), 0);
        EXPECT_EQ(answerer.asked.size(), 2);
        EXPECT_FALSE(UserExists("SCOTT"));
        EXPECT_FALSE(HasTable("SCOTT/tiger"));
        EXPECT_EQ(gOraDatabase, nullptr);
    }
}

TEST_F(UserOperations, DropMissingUser_AsksThenFailsWithDatabaseError) {
    QuestionAnswerer answerer(control, true);
    control.FromUser = "NOBODY";
    const RaisedError error = Run(&ClsOracleControl::DropUser);
    EXPECT_EQ(answerer.asked.size(), 2);
    EXPECT_EQ(error.number(), 1918);
    EXPECT_TRUE(error.description().startsWith("ORA-01918")) << error.description().toStdString();
    EXPECT_NE(gOraDatabase, nullptr);  // the method's own session, replaced by the caller's next logon
}

TEST_F(UserOperations, DropUserAdministratorRefused_PassesLogonErrorOn) {
    MakeUser("EMPTYU", "pw", {});
    gPassword = "wrong";
    QuestionAnswerer answerer(control, true);
    control.FromUser = "EMPTYU";
    const RaisedError error = Run(&ClsOracleControl::DropUser);
    EXPECT_EQ(error.number(), 1017);
    EXPECT_TRUE(answerer.asked.isEmpty());
    EXPECT_TRUE(UserExists("EMPTYU"));
}

}  // namespace
