#pragma once

#include "TestDatabase.h"

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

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
