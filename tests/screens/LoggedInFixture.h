#pragma once

#include "TempDir.h"
#include "TestDatabase.h"
#include "basIniControl.h"
#include "basOraCommon.h"

#include <gtest/gtest.h>

// The setting of a screen test: a test database TESTDB, an application folder of the test's own
// (its Velmora.ini starts empty) and the administrator SYSTEM logged in, as the login dialog leaves
// the program. Derived fixtures add their users in SetUp before calling LogIn.
class LoggedInFixture : public ::testing::Test {
protected:
    void SetUp() override { SetAppPath(appDir.path()); }
    void TearDown() override {
        OraClose();
        SetAppPath(QString());
    }
    void LogIn(const QString& user = "SYSTEM", const QString& password = "manager") {
        OraClose();
        gHostString = "TESTDB";
        gUserName = user;
        gPassword = password;
        OraOpen();
    }
    bool UserExists(const std::string& user) const {
        return !db.rows("SYSTEM/manager", "select USERNAME from dba_users where USERNAME = '" + user + "'").empty();
    }

    TempDir appDir;
    TestDatabase db;
};
