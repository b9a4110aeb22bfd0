#include "UserStatements.h"

#include "OracleNames.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString WhereUserName(const QString& user) { return " Where USERNAME = '" + user + "'"; }

// Privileges that the database grants only through a package, with the block for each.
QString AqGrantBlock(const QString& aqPrivilege, const QString& grantee) {
    return "BEGIN "
           "dbms_aqadm.grant_system_privilege(privilege=>'" + aqPrivilege + "', grantee=>'" + grantee +
           "', admin_option=>FALSE);"
           "COMMIT; "
           "END; ";
}

QString ResourceManagerGrantBlock(const QString& grantee) {
    return "BEGIN "
           "dbms_resource_manager_privs.grant_system_privilege(privilege_name=>'ADMINISTER_RESOURCE_MANAGER', "
           "grantee_name=>'" + grantee + "', admin_option=>FALSE); "
           "END; ";
}
}  // namespace

QString SystemPrivilegeQuery(const QString& user) {
    return QStringLiteral("select * from user_sys_privs") + WhereUserName(user);
}

QString RoleQuery(const QString& user) { return QStringLiteral("select * from user_role_privs") + WhereUserName(user); }

QString TablespaceQuery(const QString& user) {
    return QStringLiteral("select DEFAULT_TABLESPACE,TEMPORARY_TABLESPACE from dba_users") + WhereUserName(user);
}

QString DropUserStatement(const QString& user) { return "DROP USER " + user; }

QString DropUserCascadeStatement(const QString& user) { return "DROP USER " + user + " CASCADE"; }

QString CreateUserStatement(const QString& user, const QString& password, const QString& defaultTablespace,
                            const QString& temporaryTablespace) {
    return "CREATE USER " + user + " IDENTIFIED BY " + QuotedPassword(password) + kCrLf +
           " DEFAULT TABLESPACE " + defaultTablespace + kCrLf +
           " TEMPORARY TABLESPACE " + temporaryTablespace + kCrLf +
           " ACCOUNT UNLOCK";
}

QString GrantPrivilegeStatement(const QString& privilege, const QString& grantee) {
    if (privilege == u"ADMINISTER RESOURCE MANAGER") return ResourceManagerGrantBlock(grantee);
    if (privilege == u"DEQUEUE ANY QUEUE") return AqGrantBlock(QStringLiteral("DEQUEUE_ANY"), grantee);
    if (privilege == u"ENQUEUE ANY QUEUE") return AqGrantBlock(QStringLiteral("ENQUEUE_ANY"), grantee);
    if (privilege == u"MANAGE ANY QUEUE") return AqGrantBlock(QStringLiteral("MANAGE_ANY"), grantee);
    return "GRANT " + privilege + " TO " + grantee;
}

QString GrantRoleStatement(const QString& role, const QString& grantee) { return "GRANT " + role + " TO " + grantee; }

QString CreateUserFailure(int step, const QString& item) {
    switch (step) {
    case 1: return QStringLiteral("Ｏｒａｃｌｅへの接続に失敗");
    case 2: return QStringLiteral("システム権限の取得に失敗");
    case 3: return QStringLiteral("ロールの取得に失敗");
    case 4: return QStringLiteral("テーブルスペース名、一時テーブルスペース名の取得に失敗");
    case 5: return "ユーザ " + item + " の削除に失敗";
    case 6: return "ユーザ " + item + " の作成に失敗";
    case 7: return "システム権限 " + item + " の付加に失敗しました。";
    case 8: return "ロール " + item + " の付加に失敗しました。";
    default: return {};
    }
}

QString CascadeQuestionLine1(const QString& user) { return "ﾕｰｻﾞｰ[ " + user + " ]がｵﾌﾞｼﾞｪｸﾄをまだ所有しています"; }

QString CascadeQuestionLine2(const QString& user) {
    return "(CASCADEｵﾌﾟｼｮﾝを使って)ﾕｰｻﾞｰ[ " + user + " ]とｵﾌﾞｼﾞｪｸﾄをともに削除してもいいですか？";
}
