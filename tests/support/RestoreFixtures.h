#pragma once

#include "TestDatabase.h"

#include <QString>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// Fixtures of the restore tests: the damage of TestDatabase::createScott's user, an export, a failing
// import utility, and a user's state to compare.

// The damage a person wants undone: DEPT gone, EMP changed.
void DamageSampleScott(const TestDatabase& db);
// Exports the owner with the real utility of binDir as SYSTEM/manager; false when it fails.
bool ExportWithUtility(const QString& binDir, const std::string& host, const QString& owner, const QString& file,
                       const QString& logFile);
// A stand-in for the import utility, written as folder/imp: it verifies with the real one of binDir
// (SHOW=Y) but fails the real import of failFile ("*": of every file) with exit status 1, as an
// import that breaks off would. Returns its path.
QString WriteFailingImport(const QString& binDir, const QString& folder, const QString& failFile);

// Everything a restore must give back of a user: its tables with their rows, its system privileges,
// roles and tablespaces. Two states compare equal when a restore left nothing different.
struct UserState {
    using Rows = std::vector<std::vector<std::string>>;
    std::map<std::string, Rows> tables;  // table name -> its rows, sorted
    std::set<std::string> privileges, roles;
    Rows tablespaces;                    // default and temporary; no row for a missing user
    bool operator==(const UserState&) const = default;
};

// Reads the tables as their owner (a refused logon is kept as a table named after the error) and
// the rest as SYSTEM.
UserState ReadUserState(const TestDatabase& db, const std::string& user, const std::string& password,
                        const std::string& systemLogon = "SYSTEM/manager");

void PrintTo(const UserState& state, std::ostream* out);
