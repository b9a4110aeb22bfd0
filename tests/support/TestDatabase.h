#pragma once

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "localdb.h"

// A local database in a temporary data root. While the object lives, VELMORA_DATA names that root
// for this process and the processes it starts; the previous value comes back afterwards.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& host = "TESTDB", const std::string& systemPassword = "manager",
                          localdb::VerifierCost verifierCost = localdb::kCheapestVerifierCost);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& host() const { return host_; }
    std::string root() const { return dir_.path().toStdString(); }

    // Logs on with "user/password" (throws localdb::OraError).
    std::unique_ptr<localdb::Session> logon(const std::string& userSlashPassword) const;
    // Runs the statements in order as that user and commits; the first failure throws OraError.
    void run(const std::string& userSlashPassword, const std::vector<std::string>& statements) const;
    // Rows of a query, each value as text and NULL as "(null)".
    std::vector<std::vector<std::string>> rows(const std::string& userSlashPassword, const std::string& query) const;
    // CREATE USER name IDENTIFIED BY password, then GRANT CONNECT, RESOURCE and the extra grants (as SYSTEM).
    void createUser(const std::string& name, const std::string& password,
                    const std::vector<std::string>& extraGrants = {}) const;

    // SCOTT/tiger with its own tablespaces (SYSAUX, TEMP), CONNECT, RESOURCE and the extra grants,
    // owning DEPT and EMP with two rows each.
    void createScott(const std::vector<std::string>& extraGrants = {}) const;

private:
    QTemporaryDir dir_;
    std::string host_;
    std::string systemPassword_;
    std::optional<std::string> previousData_;
};

// The ORA code a statement fails with, or 0 when it runs.
int OraCodeOf(localdb::Session& session, const std::string& sql);
