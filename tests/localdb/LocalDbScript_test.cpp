// The console's script reader: where statements end.

#include <gtest/gtest.h>

#include <sstream>

#include "ScriptReader.h"

namespace {

std::vector<std::string> statementsOf(const std::string& script) {
    std::istringstream in(script);
    localdb::console::ScriptReader reader(in);
    std::vector<std::string> statements;
    while (auto statement = reader.next()) statements.push_back(statement->text);
    return statements;
}

}  // namespace

TEST(LocalDbScript, AStatementEndsAtASemicolonOutsideQuotesAndComments) {
    using List = std::vector<std::string>;
    const struct {
        const char* script;
        List statements;
    } cases[] = {
        {"SELECT 'a;' FROM DUAL;\nSELECT \"b;\" FROM T;\n", {"SELECT 'a;' FROM DUAL", "SELECT \"b;\" FROM T"}},
        {"SELECT 1 -- one;\nFROM DUAL;\n", {"SELECT 1 -- one;\nFROM DUAL"}},
        {"SELECT 1 FROM DUAL; -- one; two\nSELECT 2 FROM DUAL; /* three;\n four; */\n",
         {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
        {"SELECT 1 /* one;\n two; */ FROM DUAL;\nSELECT 2 FROM DUAL;\n",
         {"SELECT 1 /* one;\n two; */ FROM DUAL", "SELECT 2 FROM DUAL"}},
        {"SELECT 'it''s;\n' FROM DUAL;\n", {"SELECT 'it''s;\n' FROM DUAL"}},
        // An unclosed comment runs to the end of the script; the engine then refuses the statement.
        {"SELECT 1 /* FROM DUAL;\nSELECT 2 FROM DUAL;\n", {"SELECT 1 /* FROM DUAL;\nSELECT 2 FROM DUAL;"}},
        {"BEGIN\n  NULL;\nEND;\n/\nSELECT 1 FROM DUAL;\n", {"BEGIN\n  NULL;\nEND;", "SELECT 1 FROM DUAL"}},
    };
    for (const auto& c : cases) EXPECT_EQ(statementsOf(c.script), c.statements) << c.script;
}

TEST(LocalDbScript, AStatementOfManyLinesIsReadWhole) {
    std::string script = "SELECT 1\n";
    for (int i = 0; i < 160000; ++i) script += "+ 1\n";
    script += "FROM DUAL;\nSELECT 2 FROM DUAL;\n";
    const auto statements = statementsOf(script);
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0].size(), script.find(";\n"));
    EXPECT_EQ(statements[1], "SELECT 2 FROM DUAL");
}
