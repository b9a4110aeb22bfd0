#include "CommandLine.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using tools::CommandLine;
using tools::ParameterError;

TEST(CommandLine, LogonFirstAndKeywordsInAnyCase) {
    const CommandLine line({"system/manager@TESTDB", "Owner=scott", "FILE=/a b/x.dmp", "log=\"/l.log\"",
                            "fromuser=\"Mixed\""},
                           {"OWNER", "FILE", "LOG", "FROMUSER"});
    EXPECT_EQ(line.userid(), "system/manager@TESTDB");
    EXPECT_EQ(line.name("OWNER"), "SCOTT");       // names upper-cased
    EXPECT_EQ(line.name("FROMUSER"), "Mixed");    // unless quoted
    EXPECT_EQ(line.value("FILE"), "/a b/x.dmp");  // file names kept
    EXPECT_EQ(line.value("LOG"), "/l.log");
    EXPECT_FALSE(line.has("TOUSER"));
}

TEST(CommandLine, Refusals) {
    struct Case { std::vector<std::string> arguments; const char* message; };
    const Case cases[] = {
        {{"u/p@h", "tables=EMP"}, "LRM-00101: unknown parameter name 'tables'"},
        {{"u/p@h", "owner="}, "LRM-00116: syntax error at 'OWNER' following '='"},
        {{"u/p@h", "other/p@h"}, "LRM-00112: multiple values not allowed for parameter 'userid'"},
        {{"u/p@h", "parfile=/no/such/file"}, "LRM-00109: could not open parameter file '/no/such/file'"},
    };
    for (const Case& c : cases) {
        try {
            CommandLine(c.arguments, {"OWNER"});
            ADD_FAILURE() << c.message;
        } catch (const ParameterError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    const CommandLine line({"u/p", "show=maybe"}, {"SHOW"});
    EXPECT_THROW(line.flag("SHOW", false), ParameterError);
}

TEST(CommandLine, FlagsAndParameterFile) {
    TempDir dir;
    WriteFile(dir.file("par"), "# settings\nfromuser=scott touser=blake\nIGNORE=yes\n");
    const CommandLine line({"userid=a/b@c", "parfile=" + dir.stdPath() + "/par", "SHOW=n"},
                           {"FROMUSER", "TOUSER", "IGNORE", "SHOW"});
    EXPECT_EQ(line.userid(), "a/b@c");
    EXPECT_EQ(line.name("FROMUSER"), "SCOTT");
    EXPECT_EQ(line.name("TOUSER"), "BLAKE");
    EXPECT_TRUE(line.flag("IGNORE", false));
    EXPECT_FALSE(line.flag("SHOW", true));
    EXPECT_TRUE(line.flag("FULL", true));
}

TEST(CommandLine, LogonPartsAndPasswordWipe) {
    struct Case { const char* text; const char* user; const char* password; const char* host; const char* wiped; };
    const Case cases[] = {
        {"system/manager@TESTDB", "system", "manager", "TESTDB", "system/*******@TESTDB"},
        {"system/pa@ss@TESTDB", "system", "pa@ss", "TESTDB", "system/*****@TESTDB"},
        {"system/manager", "system", "manager", "", "system/*******"},
        {"system@TESTDB", "system", "", "TESTDB", "system@TESTDB"},
    };
    for (const Case& c : cases) {
        const tools::Logon logon = tools::ParseLogon(c.text);
        EXPECT_EQ(logon.user, c.user);
        EXPECT_EQ(logon.password, c.password);
        EXPECT_EQ(logon.host, c.host);
        std::string argument = c.text;
        tools::WipePassword(argument.data());
        EXPECT_EQ(argument, c.wiped);
    }
}
