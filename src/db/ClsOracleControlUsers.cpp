// User cloning (CreateUser) and user removal (DropUser) of the operations object.

#include "ClsOracleControl.h"

#include "ErrorLog.h"
#include "OracleNames.h"
#include "RaisedError.h"
#include "UserStatements.h"
#include "basOraCommon.h"

#include <QStringList>

namespace {

const QString kCreateUserSource = QStringLiteral("CreateUser");
const QString kDropUserSource = QStringLiteral("DropUser");

// Ends whatever the shared references hold; the operations leave them empty.
void ReleaseSharedSession() {
    gOraDatabase.reset();
    gOraSession.reset();
}

// A new session in the shared references, logged on as `user`. A refused logon leaves
// gOraDatabase as it was and raises the component's error.
void ConnectShared(const QString& connection, const QString& user, const QString& password) {
    gOraSession = CreateOraSession(kOraSessionProgId);
    gOraDatabase = gOraSession->ConnectDatabase(connection, user + "/" + password, 0);
}

// The values of one column over all rows, in query order; an empty set gives an empty list.
QStringList ReadColumn(OraDatabase& database, const QString& sql, const QString& column) {
    QStringList values;
    const std::unique_ptr<OraResultSet> rows = database.OpenResultSet(sql, 0);
    if (rows->AtStart() || rows->AtEnd()) return values;
    rows->MoveToFirst();
    while (!rows->AtEnd()) {
        values << rows->Field(column).toString();
        rows->MoveToNext();
    }
    return values;
}

// Where a run of CreateUser stands: the step under way and the user, privilege or role it handles,
// which together make the failure's number and description.
struct CloneStep {
    int number = 0;
    QString item;

    void begin(int step, const QString& what = {}) {
        number = step;
        item = what;
    }
    // The step's own text; the database's error line that made it fail, if any, on a second line.
    RaisedError failure(const QString& cause = {}) const {
        QString description = CreateUserFailure(number, item);
        if (!cause.isEmpty()) description += '\n' + cause;
        return RaisedError(CreateUserErrorNumber(number), kCreateUserSource, description);
    }
};

// Names and the password go into SQL text: refuse anything that could change a statement.
bool CloneInputsAreSafe(const QString& fromUser, const QString& toUser, const QString& toPassword) {
    return IsSimpleIdentifier(fromUser.trimmed()) && IsSimpleIdentifier(toUser.trimmed()) &&
           IsQuotablePassword(toPassword);
}

}  // namespace

void ClsOracleControl::CreateUser() {
    // With no reference user the user is cloned from itself: the restore mode.
    if (FromUser.trimmed().isEmpty()) FromUser = ToUser;
    if (FromPassword.trimmed().isEmpty()) FromPassword = ToPassword;

    CloneStep step;
    bool callerStopped = false;  // BeforeDrop raised: its error goes on as it is
    try {
        step.begin(1);
        if (!CloneInputsAreSafe(FromUser, ToUser, ToPassword)) throw step.failure();
        ConnectShared(Connection, FromUser, FromPassword);
        emit Progress();

        step.begin(2);
        const QStringList privileges = ReadColumn(*gOraDatabase, SystemPrivilegeQuery(FromUser), kPrivilegeColumn);
        emit Progress();

        step.begin(3);
        const QStringList roles = ReadColumn(*gOraDatabase, RoleQuery(FromUser), kRoleColumn);
        emit Progress();
        // Everything after this runs as the logged-in administrator.
        ReleaseSharedSession();
        ConnectShared(Connection, gUserName, gPassword);

        step.begin(4);
        // The first row is read at once: no row for the reference user fails this step.
        const std::unique_ptr<OraResultSet> tablespaces = gOraDatabase->OpenResultSet(TablespaceQuery(FromUser), 0);
        const QString defaultTablespace = tablespaces->Field(kDefaultTablespaceColumn).toString();
        const QString temporaryTablespace = tablespaces->Field(kTemporaryTablespaceColumn).toString();
        emit Progress();

        if (FromUser.trimmed() == ToUser.trimmed()) {
            if (BeforeDrop) {
                try {
                    BeforeDrop(UserProfile{privileges, roles, defaultTablespace, temporaryTablespace});
                } catch (...) {
                    callerStopped = true;
                    throw;
                }
            }
            step.begin(5, ToUser);
            gOraDatabase->ExecuteStatement(DropUserCascadeStatement(FromUser));
            emit Progress();
        }

        step.begin(6, ToUser);
        gOraDatabase->ExecuteStatement(CreateUserStatement(ToUser, ToPassword, defaultTablespace, temporaryTablespace));
        emit Progress();

        for (const QString& privilege : privileges) {
            step.begin(7, privilege);
            gOraDatabase->ExecuteStatement(GrantPrivilegeStatement(privilege, ToUser));
        }
        step.begin(7);
        emit Progress();

        for (const QString& role : roles) {
            step.begin(8, role);
            gOraDatabase->ExecuteStatement(GrantRoleStatement(role, ToUser));
        }
    } catch (...) {
        // Nothing done so far is undone; the step's error is raised, the component's own error
        // line kept under its text as the cause.
        ReleaseSharedSession();
        emit Initialize();
        if (callerStopped) throw;
        QString cause = ErrorCause(std::current_exception());
        if (cause == CreateUserFailure(step.number, step.item)) cause.clear();  // the step's own refusal
        throw step.failure(cause);
    }
    ReleaseSharedSession();
    emit Initialize();
}

void ClsOracleControl::DropUser() {
    if (!IsSimpleIdentifier(FromUser.trimmed())) {
        ReleaseSharedSession();
        throw RaisedError(kProgramError, kDropUserSource, kBadUserNameText);
    }
    ConnectShared(Connection, gUserName, gPassword);

    bool dropped = true;
    DropRefusal.reset();
    try {
        gOraDatabase->ExecuteStatement(DropUserStatement(FromUser));
    } catch (const RaisedError& refusal) {
        // Whatever the reason (objects owned, no such user, no right), the question follows.
        dropped = false;
        DropRefusal = refusal;
    } catch (...) {
        dropped = false;
        DropRefusal = RaisedError(kProgramError, kDropUserSource, QStringLiteral("unknown error"));
    }
    if (dropped) {
        ReleaseSharedSession();
        return;
    }

    const bool cascade = ConfirmCascade && ConfirmCascade(CascadeQuestionLine1(FromUser), CascadeQuestionLine2(FromUser));
    if (!cascade) {
        ReleaseSharedSession();
        throw RaisedError(kProgramError, kDropUserSource, QStringLiteral("削除中止"));
    }
    // A failing cascade drop reaches the caller unchanged, this session still in the references.
    gOraDatabase->ExecuteStatement(DropUserCascadeStatement(FromUser));
    ReleaseSharedSession();
}
