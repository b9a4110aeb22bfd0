#include "RaisedError.h"
#include "ToolCommands.h"

#include <gtest/gtest.h>

TEST(ToolCommands, ExportCommand_TextAndArgumentVector) {
    const ToolCommand c = ExportCommand("/opt/ora tools/exp", ToolLogon("SYSTEM", "manager", "ORCL"), "SCOTT",
                                        "/my dumps/SCOTT@ORCL_20240102030405.DMP",
                                        "/my dumps/EXP_SCOTT@ORCL_20240102030405.log");
    EXPECT_EQ(c.program, "/opt/ora tools/exp");
    EXPECT_EQ(c.arguments, (QStringList{"SYSTEM/manager@ORCL", "owner=SCOTT",
                                        "file=/my dumps/SCOTT@ORCL_20240102030405.DMP",
                                        "Log=/my dumps/EXP_SCOTT@ORCL_20240102030405.log"}));
    EXPECT_EQ(c.text, "/opt/ora tools/exp SYSTEM/manager@ORCL owner=SCOTT file=/my dumps/SCOTT@ORCL_20240102030405.DMP"
                      " Log=/my dumps/EXP_SCOTT@ORCL_20240102030405.log");
    EXPECT_EQ(c.logFile, "/my dumps/EXP_SCOTT@ORCL_20240102030405.log");
}

TEST(ToolCommands, ImportCommand_KeywordsInTheirOrder) {
    const ToolCommand c = ImportCommand("/bin/imp", "SYSTEM/pw@db", "/d/a b.DMP", "SCOTT", "BLAKE", "/d/IMP_SCOTT@db_1.log");
    EXPECT_EQ(c.arguments, (QStringList{"SYSTEM/pw@db", "file=/d/a b.DMP", "fromuser=SCOTT", "touser=BLAKE",
                                        "Log=/d/IMP_SCOTT@db_1.log"}));
    EXPECT_EQ(c.text, "/bin/imp SYSTEM/pw@db file=/d/a b.DMP fromuser=SCOTT touser=BLAKE Log=/d/IMP_SCOTT@db_1.log");
}

TEST(ToolCommands, DumpBaseName_KeepsCaseAnd24HourClock) {
    const QDateTime at(QDate(2024, 1, 2), QTime(15, 4, 5));
    EXPECT_EQ(DumpBaseName("Scott", "orcl", at), "Scott@orcl_20240102150405");
    EXPECT_EQ(DumpBaseName("A", "H", QDateTime(QDate(2023, 12, 31), QTime(0, 0, 9))), "A@H_20231231000009");
}

TEST(ToolCommands, ToolFolder) {
    struct Case { QString path; QString folder; };
    const Case cases[] = {
        {"/dump/", "/dump/"},
        {"/dump", "/"},
        {"/dump/x.DMP", "/dump/"},
        {"/my dumps/sub/", "/my dumps/sub/"},
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToolFolder(c.path), c.folder) << c.path.toStdString();
    for (const QString& path : {QString(), QString("a.dmp"), QString("   ")}) {
        try {
            ToolFolder(path);
            ADD_FAILURE() << "no error for '" << path.toStdString() << "'";
        } catch (const RaisedError& error) {
            EXPECT_EQ(error.number(), kErrInvalidArgument);
        }
    }
}
