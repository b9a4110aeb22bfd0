#include "TestDatabase.h"

#include <cstdlib>
#include <stdexcept>

namespace {
constexpr const char* kDataVariable = "VELMORA_DATA";

std::pair<std::string, std::string> splitLogon(const std::string& userSlashPassword) {
    const auto slash = userSlashPassword.find('/');
    if (slash == std::string::npos) throw std::invalid_argument("expected user/password: " + userSlashPassword);
    return {userSlashPassword.substr(0, slash), userSlashPassword.substr(slash + 1)};
}
}  // namespace

TestDatabase::TestDatabase(const std::string& host, const std::string& systemPassword,
                           localdb::VerifierCost verifierCost)
    : host_(host), systemPassword_(systemPassword) {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary data root");
    if (const char* previous = std::getenv(kDataVariable)) previousData_ = previous;
    ::setenv(kDataVariable, dir_.path().toStdString().c_str(), 1);
    // A throw-away database: verifiers of the cheapest Argon2id cost keep the many logons of the tests
    // quick; the engine's tests of the verifiers pass kDefaultVerifierCost.
    localdb::createDatabase(host_, systemPassword_, {}, verifierCost);
}

TestDatabase::~TestDatabase() {
    if (previousData_) ::setenv(kDataVariable, previousData_->c_str(), 1);
    else ::unsetenv(kDataVariable);
}

std::unique_ptr<localdb::Session> TestDatabase::logon(const std::string& userSlashPassword) const {
    const auto [user, password] = splitLogon(userSlashPassword);
    return localdb::Session::open(host_, user, password);
}

void TestDatabase::run(const std::string& userSlashPassword, const std::vector<std::string>& statements) const {
    auto session = logon(userSlashPassword);
    for (const auto& sql : statements) session->execute(sql);
    session->commit();
}

std::vector<std::vector<std::string>> TestDatabase::rows(const std::string& userSlashPassword,
                                                         const std::string& query) const {
    auto session = logon(userSlashPassword);
    auto cursor = session->query(query);
    std::vector<std::vector<std::string>> result;
    while (cursor->next()) {
        std::vector<std::string> row;
        for (int i = 0; i < cursor->columnCount(); ++i) row.push_back(cursor->value(i).value_or("(null)"));
        result.push_back(std::move(row));
    }
    return result;
}

void TestDatabase::createUser(const std::string& name, const std::string& password,
                              const std::vector<std::string>& extraGrants) const {
    std::vector<std::string> statements{"CREATE USER " + name + " IDENTIFIED BY " + password,
                                        "GRANT CONNECT, RESOURCE TO " + name};
    for (const auto& grant : extraGrants) statements.push_back("GRANT " + grant + " TO " + name);
    run("system/" + systemPassword_, statements);
}

void TestDatabase::createScott(const std::vector<std::string>& extraGrants) const {
    std::vector<std::string> statements{
        "CREATE USER SCOTT IDENTIFIED BY tiger DEFAULT TABLESPACE SYSAUX TEMPORARY TABLESPACE TEMP",
        "GRANT CONNECT TO SCOTT", "GRANT RESOURCE TO SCOTT"};
    for (const auto& grant : extraGrants) statements.push_back("GRANT " + grant + " TO SCOTT");
    run("system/" + systemPassword_, statements);
    run("SCOTT/tiger", {"CREATE TABLE DEPT (DEPTNO NUMBER PRIMARY KEY, DNAME VARCHAR2(14))",
                        "CREATE TABLE EMP (EMPNO NUMBER, ENAME VARCHAR2(10), DEPTNO NUMBER)",
                        "INSERT INTO DEPT VALUES (10, 'ACCOUNTING')", "INSERT INTO DEPT VALUES (20, 'RESEARCH')",
                        "INSERT INTO EMP VALUES (7369, 'SMITH', 20)", "INSERT INTO EMP VALUES (7839, 'KING', 10)"});
}

int OraCodeOf(localdb::Session& session, const std::string& sql) {
    try {
        session.execute(sql);
    } catch (const localdb::OraError& e) {
        return e.code();
    }
    return 0;
}
