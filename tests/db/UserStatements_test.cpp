// The texts that user cloning and removal send, the name checks, and the order of what CreateUser
// does, seen through a scripted database component registered under the component's ProgID.

#include "ClsOracleControl.h"
#include "OracleNames.h"
#include "RaisedError.h"
#include "UserStatements.h"
#include "basOraCommon.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// ---- Names and passwords ----------------------------------------------------------------------

TEST(OracleNames, SimpleIdentifiers_AcceptedAndRefused) {
    const struct { const char* name; bool simple; } cases[] = {
        {"SCOTT", true}, {"scott", true}, {"A", true}, {"A_$#9", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", true},   // 30
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ12345", false},  // 31
        {"", false}, {"1ABC", false}, {"_A", false}, {"$A", false},
        {"SCOTT CASCADE", false}, {"SCOTT;DROP USER SYSTEM", false}, {"A'B", false}, {"\"SCOTT\"", false},
        {"A-B", false}, {"A/B", false}, {"A\nB", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSimpleIdentifier(QString::fromUtf8(c.name)), c.simple) << c.name;
    // Letters outside ASCII (full-width, accented) are refused as well.
    EXPECT_FALSE(IsSimpleIdentifier(QStringLiteral("ＳＣＯＴＴ")));
    EXPECT_FALSE(IsSimpleIdentifier(QStringLiteral("JOSÉ")));
}

TEST(OracleNames, Passwords_QuotedAndRefusedOnlyForQuoteOrNul) {
    EXPECT_TRUE(IsQuotablePassword("tiger"));
    EXPECT_TRUE(IsQuotablePassword("p@ss/w rd;'--"));
    EXPECT_FALSE(IsQuotablePassword("a\"b"));
    EXPECT_FALSE(IsQuotablePassword(QString("ab") + QChar(u'\0')));
    EXPECT_EQ(QuotedPassword("Tiger"), "\"Tiger\"");
}

// ---- Statement texts ----------------------------------------------------------------------------

TEST(UserStatements, QueriesAndDrops_ExactTexts) {
    EXPECT_EQ(SystemPrivilegeQuery("SCOTT"), "select * from user_sys_privs Where USERNAME = 'SCOTT'");
    EXPECT_EQ(RoleQuery("SCOTT"), "select * from user_role_privs Where USERNAME = 'SCOTT'");
    EXPECT_EQ(TablespaceQuery("SCOTT"),
              "select DEFAULT_TABLESPACE,TEMPORARY_TABLESPACE from dba_users Where USERNAME = 'SCOTT'");
    EXPECT_EQ(DropUserStatement("SCOTT"), "DROP USER SCOTT");
    EXPECT_EQ(DropUserCascadeStatement("SCOTT"), "DROP USER SCOTT CASCADE");
}

TEST(UserStatements, CreateUser_QuotedPasswordAndCrLfClauses) {
    EXPECT_EQ(CreateUserStatement("NEWU", "Pw 1", "USERS", "TEMP"),
              "CREATE USER NEWU IDENTIFIED BY \"Pw 1\"\r\n DEFAULT TABLESPACE USERS\r\n"
              " TEMPORARY TABLESPACE TEMP\r\n ACCOUNT UNLOCK");
}

TEST(UserStatements, PrivilegeGrants_PackageBlocksOnlyForExactNames) {
    const struct { const char* privilege; const char* statement; } cases[] = {
        {"ADMINISTER RESOURCE MANAGER",
         "BEGIN dbms_resource_manager_privs.grant_system_privilege(privilege_name=>'ADMINISTER_RESOURCE_MANAGER', "
         "grantee_name=>'NEWU', admin_option=>FALSE); END; "},
        {"DEQUEUE ANY QUEUE",
         "BEGIN dbms_aqadm.grant_system_privilege(privilege=>'DEQUEUE_ANY', grantee=>'NEWU', "
         "admin_option=>FALSE);COMMIT; END; "},
        {"ENQUEUE ANY QUEUE",
         "BEGIN dbms_aqadm.grant_system_privilege(privilege=>'ENQUEUE_ANY', grantee=>'NEWU', "
         "admin_option=>FALSE);COMMIT; END; "},
        {"MANAGE ANY QUEUE",
         "BEGIN dbms_aqadm.grant_system_privilege(privilege=>'MANAGE_ANY', grantee=>'NEWU', "
         "admin_option=>FALSE);COMMIT; END; "},
        {"CREATE SESSION", "GRANT CREATE SESSION TO NEWU"},
        {"enqueue any queue", "GRANT enqueue any queue TO NEWU"},
        {"MANAGE ANY QUEUE ", "GRANT MANAGE ANY QUEUE  TO NEWU"},
    };
    for (const auto& c : cases) EXPECT_EQ(GrantPrivilegeStatement(c.privilege, "NEWU"), c.statement) << c.privilege;
    EXPECT_EQ(GrantRoleStatement("CONNECT", "NEWU"), "GRANT CONNECT TO NEWU");
}

TEST(UserStatements, FailureDescriptions_NameTheItem) {
    EXPECT_EQ(CreateUserFailure(1, {}), QStringLiteral("Ｏｒａｃｌｅへの接続に失敗"));
    EXPECT_EQ(CreateUserFailure(4, {}), QStringLiteral("テーブルスペース名、一時テーブルスペース名の取得に失敗"));
    EXPECT_EQ(CreateUserFailure(5, "SCOTT"), QStringLiteral("ユーザ SCOTT の削除に失敗"));
    EXPECT_EQ(CreateUserFailure(6, "SCOTT"), QStringLiteral("ユーザ SCOTT の作成に失敗"));
    EXPECT_EQ(CreateUserFailure(7, "CREATE TABLE"), QStringLiteral("システム権限 CREATE TABLE の付加に失敗しました。"));
    EXPECT_EQ(CreateUserFailure(8, "DBA"), QStringLiteral("ロール DBA の付加に失敗しました。"));
}

// ---- A scripted database component --------------------------------------------------------------

using Row = std::map<QString, QString>;

// What the scripted databases answer and everything they were asked, in order.
struct Script {
    std::map<QString, std::vector<Row>> rows;  // query text -> rows
    QString failingStatement;                   // ExecuteStatement of this text raises
    QStringList log;
    int sessionsCreated = 0;
};

class ScriptedResultSet : public OraResultSet {
public:
    explicit ScriptedResultSet(std::vector<Row> rows) : rows_(std::move(rows)) {}
    bool AtStart() const override { return rows_.empty(); }
    bool AtEnd() const override { return at_ >= rows_.size(); }
    void MoveToFirst() override { at_ = 0; }
    void MoveToNext() override { ++at_; }
    QVariant Field(const QString& column) const override {
        if (AtEnd()) throw RaisedError(4098, "OraResultSet", "no current row");
        return rows_[at_].at(column);
    }

private:
    std::vector<Row> rows_;
    size_t at_ = 0;
};

class ScriptedDatabase : public OraDatabase {
public:
    ScriptedDatabase(Script& script, QString user) : script_(script), user_(std::move(user)) {}
    ~ScriptedDatabase() override { script_.log << "end " + user_; }
    void ExecuteStatement(const QString& sql) override {
        script_.log << "execute " + sql;
        if (sql == script_.failingStatement) throw RaisedError(1031, "db", "ORA-01031: insufficient privileges");
    }
    std::unique_ptr<OraResultSet> OpenResultSet(const QString& sql, int options) override {
        script_.log << QString("query %1 %2").arg(sql).arg(options);
        const auto found = script_.rows.find(sql);
        return std::make_unique<ScriptedResultSet>(found == script_.rows.end() ? std::vector<Row>{} : found->second);
    }
    void CloseDatabase() override {}

private:
    Script& script_;
    QString user_;
};

class ScriptedSession : public OraSession {
public:
    explicit ScriptedSession(Script& script) : script_(script) {}
    std::shared_ptr<OraDatabase> ConnectDatabase(const QString& name, const QString& connect, int options) override {
        script_.log << QString("connect %1 %2 %3").arg(name, connect).arg(options);
        return std::make_shared<ScriptedDatabase>(script_, connect.section('/', 0, 0));
    }

private:
    Script& script_;
};

class ScriptedCreateUser : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterOraComponent(kOraSessionProgId, [this] {
            ++script.sessionsCreated;
            return std::make_shared<ScriptedSession>(script);
        });
        gUserName = "SYSTEM";
        gPassword = "manager";
        control.Connection = "TESTDB";
        QObject::connect(&control, &ClsOracleControl::Progress, [this] { script.log << "Progress"; });
        QObject::connect(&control, &ClsOracleControl::Initialize, [this] { script.log << "Initialize"; });
    }

    // Reference user SCOTT with three privileges (one granted through a package) and one role.
    void ScriptScott() {
        script.rows[SystemPrivilegeQuery("SCOTT")] = {
            {{"PRIVILEGE", "CREATE SESSION"}}, {{"PRIVILEGE", "ENQUEUE ANY QUEUE"}}, {{"PRIVILEGE", "CREATE TABLE"}}};
        script.rows[RoleQuery("SCOTT")] = {{{"GRANTED_ROLE", "CONNECT"}}};
        script.rows[TablespaceQuery("SCOTT")] = {{{"DEFAULT_TABLESPACE", "USERS"}, {"TEMPORARY_TABLESPACE", "TEMP"}}};
    }

    // Runs CreateUser and returns its error (number 0 when none was raised).
    RaisedError Run() {
        try {
            control.CreateUser();
        } catch (const RaisedError& e) {
            return e;
        }
        return RaisedError(0, {}, {});
    }

    Script script;
    ClsOracleControl control;
};

TEST_F(ScriptedCreateUser, RestoreMode_SendsEverythingInOrderWithSevenProgress) {
    ScriptScott();
    control.ToUser = "SCOTT";
    control.ToPassword = "tiger";
    EXPECT_EQ(Run().number(), 0);
    EXPECT_EQ(control.FromUser, "SCOTT");
    EXPECT_EQ(control.FromPassword, "tiger");
    const QStringList expected = {
        "connect TESTDB SCOTT/tiger 0",
        "Progress",
        "query select * from user_sys_privs Where USERNAME = 'SCOTT' 0",
        "Progress",
        "query select * from user_role_privs Where USERNAME = 'SCOTT' 0",
        "Progress",
        "end SCOTT",  // the reference user's session ends before the administrator logs on
        "connect TESTDB SYSTEM/manager 0",
        "query select DEFAULT_TABLESPACE,TEMPORARY_TABLESPACE from dba_users Where USERNAME = 'SCOTT' 0",
        "Progress",
        "execute DROP USER SCOTT CASCADE",
        "Progress",
        "execute " + CreateUserStatement("SCOTT", "tiger", "USERS", "TEMP"),
        "Progress",
        "execute GRANT CREATE SESSION TO SCOTT",
        "execute " + GrantPrivilegeStatement("ENQUEUE ANY QUEUE", "SCOTT"),
        "execute GRANT CREATE TABLE TO SCOTT",
        "Progress",
        "execute GRANT CONNECT TO SCOTT",
        "end SYSTEM",
        "Initialize",
    };
    EXPECT_EQ(script.log, expected);
    EXPECT_EQ(gOraSession, nullptr);
    EXPECT_EQ(gOraDatabase, nullptr);
}

TEST_F(ScriptedCreateUser, ThirdPrivilegeFails_StopsThereAndNamesIt) {
    ScriptScott();
    script.failingStatement = "GRANT CREATE TABLE TO NEWU";
    control.FromUser = "SCOTT";
    control.FromPassword = "tiger";
    control.ToUser = "NEWU";
    control.ToPassword = "pw";
    const RaisedError error = Run();
    EXPECT_EQ(error.number(), 0x800403EF);
    EXPECT_EQ(error.source(), "CreateUser");
    // The step's text, the statement's own error under it.
    EXPECT_EQ(error.description().section('\n', 0, 0), QStringLiteral("システム権限 CREATE TABLE の付加に失敗しました。"));
    EXPECT_FALSE(error.description().section('\n', 1).isEmpty());
    EXPECT_FALSE(script.log.contains("execute GRANT CONNECT TO NEWU"));
    EXPECT_FALSE(script.log.contains("execute DROP USER SCOTT CASCADE"));
    EXPECT_EQ(script.log.count("Progress"), 5);  // steps 1, 2, 3, 4 and 6
    EXPECT_EQ(script.log.mid(script.log.size() - 3),
              (QStringList{"execute GRANT CREATE TABLE TO NEWU", "end SYSTEM", "Initialize"}));
    EXPECT_EQ(gOraDatabase, nullptr);
}

// Text typed into a screen never reaches the database unless it is a plain name (and a password
// without a double quote); the refusal is step 1's failure.
TEST_F(ScriptedCreateUser, UnsafeInputs_RefusedBeforeAnySession) {
    const struct { const char* from; const char* to; const char* password; } cases[] = {
        {"SCOTT", "NEWU IDENTIFIED BY x", "pw"},
        {"SCOTT' OR 'A'='A", "NEWU", "pw"},
        {"", "SCOTT;DROP USER SYSTEM", "pw"},  // restore mode: the reference user is ToUser
        {"SCOTT", "NEWU", "pw\" DEFAULT TABLESPACE SYSTEM --"},
        {"SCOTT", "", "pw"},
    };
    for (const auto& c : cases) {
        ClsOracleControl refused;
        refused.Connection = "TESTDB";
        refused.FromUser = QString::fromUtf8(c.from);
        refused.FromPassword = "tiger";
        refused.ToUser = QString::fromUtf8(c.to);
        refused.ToPassword = QString::fromUtf8(c.password);
        int initialize = 0, progress = 0;
        QObject::connect(&refused, &ClsOracleControl::Initialize, [&] { ++initialize; });
        QObject::connect(&refused, &ClsOracleControl::Progress, [&] { ++progress; });
        gOraSession = std::make_shared<ScriptedSession>(script);  // left from before: emptied on return
        try {
            refused.CreateUser();
            ADD_FAILURE() << "accepted: " << c.to;
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.number(), 0x800403E9) << c.to;
            EXPECT_EQ(e.source(), "CreateUser");
            EXPECT_EQ(e.description(), QStringLiteral("Ｏｒａｃｌｅへの接続に失敗"));
        }
        EXPECT_EQ(initialize, 1);
        EXPECT_EQ(progress, 0);
        EXPECT_EQ(gOraSession, nullptr);
    }
    EXPECT_EQ(script.sessionsCreated, 0);
    EXPECT_TRUE(script.log.isEmpty()) << script.log.join('\n').toStdString();
}

TEST_F(ScriptedCreateUser, DropUserUnsafeName_RefusedBeforeLogon) {
    for (const char* name : {"SCOTT CASCADE", "", "A;B", "1A"}) {
        ClsOracleControl refused;
        refused.Connection = "TESTDB";
        refused.FromUser = name;
        try {
            refused.DropUser();
            ADD_FAILURE() << "accepted: " << name;
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.number(), 0x800403E9);
            EXPECT_EQ(e.source(), "DropUser");
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    EXPECT_EQ(script.sessionsCreated, 0);
    EXPECT_TRUE(script.log.isEmpty());
}

}  // namespace
