#include "basOraCommon.h"

#include "RaisedError.h"

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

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

// The user names in query order. Read in full before the list is touched, so a failing query
// leaves the list as it was.
QStringList QueryUserNames() {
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

void FillUserList(QComboBox* list) {
    const QStringList names = QueryUserNames();
    list->clear();
    list->addItems(names);
    list->setCurrentIndex(-1);
}

void FillUserList(QListWidget* list) {
    const QStringList names = QueryUserNames();
    list->clear();
    list->addItems(names);
    list->setCurrentRow(-1);
}
