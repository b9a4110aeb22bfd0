#include "RestoreFixtures.h"

#include "TempDir.h"

#include <QFile>
#include <QProcess>

#include <algorithm>

namespace {

std::set<std::string> FirstColumn(const TestDatabase& db, const std::string& logon, const std::string& query) {
    std::set<std::string> values;
    for (const auto& row : db.rows(logon, query)) values.insert(row.at(0));
    return values;
}

}  // namespace

void DamageSampleScott(const TestDatabase& db) {
    db.run("SCOTT/tiger", {"DROP TABLE DEPT", "DELETE FROM EMP WHERE EMPNO = 7839", "INSERT INTO EMP VALUES (1, 'NEW', 30)"});
}

bool ExportWithUtility(const QString& binDir, const std::string& host, const QString& owner, const QString& file,
                       const QString& logFile) {
    QProcess exp;
    exp.setStandardOutputFile(QProcess::nullDevice());
    exp.start(binDir + "/exp", {"system/manager@" + QString::fromStdString(host), "owner=" + owner, "file=" + file,
                                "log=" + logFile});
    return exp.waitForFinished(120000) && exp.exitStatus() == QProcess::NormalExit && exp.exitCode() == 0;
}

UserState ReadUserState(const TestDatabase& db, const std::string& user, const std::string& password,
                        const std::string& systemLogon) {
    UserState s;
    const std::string owner = user + "/" + password;
    try {
        for (const std::string& table : FirstColumn(db, owner, "select TABLE_NAME from user_tables")) {
            UserState::Rows rows = db.rows(owner, "select * from " + table);
            std::sort(rows.begin(), rows.end());
            s.tables[table] = std::move(rows);
        }
    } catch (const localdb::OraError& e) {
        s.tables = {{std::string("(no logon) ") + e.what(), {}}};
    }
    s.privileges = FirstColumn(db, systemLogon, "select PRIVILEGE from dba_sys_privs where GRANTEE = '" + user + "'");
    s.roles = FirstColumn(db, systemLogon, "select GRANTED_ROLE from dba_role_privs where GRANTEE = '" + user + "'");
    s.tablespaces = db.rows(systemLogon, "select DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE from dba_users "
                                         "where USERNAME = '" + user + "'");
    return s;
}

QString WriteFailingImport(const QString& binDir, const QString& folder, const QString& failFile) {
    const QString path = folder + "/imp";
    WriteFile(path, QStringLiteral("#!/bin/sh\n"
                                   "case \" $* \" in *\" SHOW=Y \"*) exec \"%1/imp\" \"$@\";; esac\n"
                                   "for a in \"$@\"; do case \"$a\" in file=%2)\n"
                                   "  echo 'IMP-00017: following statement failed (fixture)'; exit 1;; esac; done\n"
                                   "exec \"%1/imp\" \"$@\"\n")
                        .arg(binDir, failFile)
                        .toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

void PrintTo(const UserState& state, std::ostream* out) {
    for (const auto& [name, rows] : state.tables) *out << name << "(" << rows.size() << " rows) ";
    *out << "privileges:";
    for (const auto& p : state.privileges) *out << " " << p;
    *out << " roles:";
    for (const auto& r : state.roles) *out << " " << r;
    for (const auto& row : state.tablespaces)
        for (const auto& v : row) *out << " " << v;
}
