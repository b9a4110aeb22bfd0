#include "basOraCommon.h"

#include "RaisedError.h"

QString gHostString;
QString gUserName;
QString gPassword;
std::shared_ptr<OraSession> gOraSession;
std::shared_ptr<OraDatabase> gOraDatabase;

namespace {

const QString kSetDateFormatSql = QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY/MM/DD HH24:MI:SS'");
// The users of the database (type 1 in the dictionary's user table), sorted as the database sorts.
const QString kUserListSql =
    QStringLiteral(" SELECT NAME FROM SYS.USER$ ") + QChar(13) + QStringLiteral(" WHERE TYPE#=1 ORDER BY NAME ");
constexpr int kReadOnly = 4;

}  // namespace

void OraOpen() {
    gOraSession = CreateOraSession(kOraSessionProgId);
    // Assigned only once the logon has succeeded.
    gOraDatabase = gOraSession->ConnectDatabase(gHostString, gUserName + QLatin1Char('/') + gPassword, 0);
    gOraDatabase->ExecuteStatement(kSetDateFormatSql);
}

void OraClose() {
    try {
        if (gOraDatabase) gOraDatabase->CloseDatabase();
    } catch (...) {
        // closing is best effort: the references below are released whatever happened
    }
    gOraDatabase.reset();
    gOraSession.reset();
}

QStringList FillUserList() {
    if (!gOraDatabase)
        throw RaisedError(kProgramError, QStringLiteral("FillUserList"),
                          QStringLiteral("データベースに接続されていません"));
    std::unique_ptr<OraResultSet> rows = gOraDatabase->OpenResultSet(kUserListSql, kReadOnly);
    rows->MoveToFirst();
    QStringList names;
    while (!rows->AtEnd()) {
        names << rows->Field(QStringLiteral("NAME")).toString();
        rows->MoveToNext();
    }
    return names;
}
