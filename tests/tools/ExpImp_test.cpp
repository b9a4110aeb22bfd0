// Whole runs of the exp and imp programs against a test database.

#include "TestDatabase.h"
#include "TempDir.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ToolRun {
    int exitCode = -1;
    QString output;
    QStringList lines() const { return output.split('\n', Qt::SkipEmptyParts); }
    QString lastLine() const { return lines().isEmpty() ? QString() : lines().last(); }
};

ToolRun Start(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(VELMORA_BIN_DIR "/") + tool, arguments);
    EXPECT_TRUE(process.waitForFinished(-1));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

class ExpImp : public ::testing::Test {
protected:
    void SetUp() override {
        db.createUser("SCOTT", "tiger", {"CREATE VIEW"});
        db.run("SCOTT/tiger", {
            "CREATE TABLE DEPT (DEPTNO NUMBER(2) PRIMARY KEY, DNAME VARCHAR2(14), LOC VARCHAR2(13))",
            "CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY, ENAME VARCHAR2(10), DEPTNO NUMBER(2))",
            "CREATE INDEX EMP_DEPT ON EMP (DEPTNO)",
            "CREATE VIEW EMP_V AS SELECT ENAME, DNAME FROM EMP, DEPT WHERE EMP.DEPTNO = DEPT.DEPTNO",
            "CREATE SEQUENCE EMP_SEQ START WITH 100",
            "INSERT INTO DEPT VALUES (10, 'ACCOUNTING', 'NEW YORK')",
            "INSERT INTO DEPT VALUES (20, 'RESEARCH', 'DALLAS')",
            "INSERT INTO EMP VALUES (7369, 'SMITH', 20)",
            "INSERT INTO EMP VALUES (7782, 'CLARK', 10)",
            "INSERT INTO EMP VALUES (7788, 'SCOTT', 20)",
        });
        db.rows("SCOTT/tiger", "SELECT EMP_SEQ.NEXTVAL FROM DUAL");  // 100 handed out
        db.createUser("BLAKE", "blake");
        db.run("BLAKE/blake", {"CREATE TABLE OWN (X NUMBER)", "INSERT INTO OWN VALUES (1)"});
        dump = dir.file("SCOTT@TESTDB_20240101000000.DMP");
    }

    QString logon() const { return QString::fromStdString("system/manager@" + db.host()); }

    ToolRun Export(const QString& file) {
        return Start("exp", {logon(), "owner=SCOTT", "file=" + file, "Log=" + dir.file("EXP.log")});
    }

    Rows BlakeObjects() const {
        return db.rows("BLAKE/blake", "SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS ORDER BY 1, 2");
    }

    TestDatabase db;
    TempDir dir;
    QString dump;
};

void ExpectLine(const ToolRun& run, const QString& line) {
    EXPECT_TRUE(run.lines().contains(line)) << "missing: " << line.toStdString() << "\n" << run.output.toStdString();
}

}  // namespace

TEST_F(ExpImp, ExportThenImportIntoAnotherUser_GivesTheSameRows) {
    const ToolRun exported = Export(dump);
    ASSERT_EQ(exported.exitCode, 0) << exported.output.toStdString();
    ExpectLine(exported, ". . exporting table                           DEPT          2 rows exported");
    ExpectLine(exported, ". . exporting table                            EMP          3 rows exported");
    EXPECT_EQ(exported.lastLine(), "Export terminated successfully without warnings.");
    const QString log = QString::fromUtf8(ReadFile(dir.file("EXP.log")));
    EXPECT_TRUE(log.contains(". . exporting table                           DEPT          2 rows exported\n"));
    EXPECT_TRUE(log.endsWith("Export terminated successfully without warnings.\n")) << log.toStdString();
    EXPECT_FALSE(log.contains("Export: Release"));

    const ToolRun imported = Start("imp", {logon(), "file=" + dump, "fromuser=SCOTT", "touser=BLAKE", "Log=" + dir.file("IMP.log")});
    ASSERT_EQ(imported.exitCode, 0) << imported.output.toStdString();
    ExpectLine(imported, ". . importing table                         \"DEPT\"          2 rows imported");
    ExpectLine(imported, ". . importing table                          \"EMP\"          3 rows imported");
    EXPECT_EQ(imported.lastLine(), "Import terminated successfully without warnings.");
    EXPECT_TRUE(QString::fromUtf8(ReadFile(dir.file("IMP.log"))).contains("\"EMP\"          3 rows imported"));

    for (const char* query : {"SELECT * FROM DEPT ORDER BY 1", "SELECT * FROM EMP ORDER BY 1",
                              "SELECT * FROM EMP_V ORDER BY 1"})
        EXPECT_EQ(db.rows("BLAKE/blake", query), db.rows("SCOTT/tiger", query)) << query;
    EXPECT_EQ(db.rows("BLAKE/blake", "SELECT EMP_SEQ.NEXTVAL FROM DUAL"), (Rows{{"101"}}));
    EXPECT_EQ(db.rows("BLAKE/blake", "SELECT COUNT(*) FROM OWN"), (Rows{{"1"}}));
    EXPECT_EQ(db.rows("BLAKE/blake", "SELECT OBJECT_NAME FROM USER_OBJECTS WHERE OBJECT_TYPE = 'INDEX' "
                                     "AND OBJECT_NAME = 'EMP_DEPT'"),
              (Rows{{"EMP_DEPT"}}));
}

TEST_F(ExpImp, FailedImports_EndWithTheirMessageAndChangeNothing) {
    ASSERT_EQ(Export(dump).exitCode, 0);
    const QByteArray bytes = ReadFile(dump);
    WriteFile(dir.file("text.DMP"), "EXPORT:V11.02.00\nnot a dump\n");
    WriteFile(dir.file("truncated.DMP"), bytes.left(bytes.size() - 4096));
    db.createUser("EMPTY", "empty");

    struct Case { const char* name; QStringList arguments; QString message; };
    const Case cases[] = {
        {"missing file", {logon(), "file=" + dir.file("missing.DMP"), "fromuser=SCOTT", "touser=BLAKE"},
         "IMP-00002: failed to open " + dir.file("missing.DMP") + " for read"},
        {"text file", {logon(), "file=" + dir.file("text.DMP"), "fromuser=SCOTT", "touser=BLAKE"},
         "IMP-00010: not a valid export file, header failed verification"},
        {"truncated dump", {logon(), "file=" + dir.file("truncated.DMP"), "fromuser=SCOTT", "touser=BLAKE"},
         "IMP-00009: abnormal end of export file"},
        {"wrong fromuser", {logon(), "file=" + dump, "fromuser=ADAMS", "touser=BLAKE"},
         "IMP-00034: Warning: FromUser \"ADAMS\" not found in export file"},
        {"missing touser", {logon(), "file=" + dump, "fromuser=SCOTT", "touser=NOBODY"},
         "ORA-01435: user does not exist"},
        {"wrong password", {"system/wrong@" + QString::fromStdString(db.host()), "file=" + dump, "fromuser=SCOTT", "touser=BLAKE"},
         "IMP-00058: ORACLE error 1017 encountered"},
        {"unknown keyword", {logon(), "file=" + dump, "fromuser=SCOTT", "touser=BLAKE", "tables=EMP"},
         "LRM-00101: unknown parameter name 'tables'"},
        {"object exists", {logon(), "file=" + dump, "fromuser=SCOTT", "touser=SCOTT"},
         "IMP-00015: following statement failed because the object already exists:"},
    };
    const Rows blake = BlakeObjects();
    const Rows scott = db.rows("SCOTT/tiger", "SELECT COUNT(*) FROM EMP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun imported = Start("imp", c.arguments);
        EXPECT_EQ(imported.exitCode, 1);
        ExpectLine(imported, c.message);
        EXPECT_EQ(imported.lastLine(), "IMP-00000: Import terminated unsuccessfully");
    }
    EXPECT_EQ(BlakeObjects(), blake);
    EXPECT_EQ(db.rows("SCOTT/tiger", "SELECT COUNT(*) FROM EMP"), scott);
}

TEST_F(ExpImp, ShowListsWithoutImporting) {
    ASSERT_EQ(Export(dump).exitCode, 0);
    const Rows blake = BlakeObjects();
    const ToolRun imported = Start("imp", {logon(), "file=" + dump, "fromuser=SCOTT", "touser=BLAKE", "show=y"});
    EXPECT_EQ(imported.exitCode, 0) << imported.output.toStdString();
    ExpectLine(imported, ". . skipping table                          \"EMP\"          3 rows");
    EXPECT_EQ(BlakeObjects(), blake);
}

TEST_F(ExpImp, FailedExports_EndWithTheirMessageAndWriteNoFile) {
    struct Case { const char* name; QStringList arguments; QString message; };
    const Case cases[] = {
        {"no such owner", {logon(), "owner=NOBODY", "file=" + dump}, "EXP-00010: NOBODY is not a valid username"},
        {"wrong password", {"system/wrong@" + QString::fromStdString(db.host()), "owner=SCOTT", "file=" + dump},
         "EXP-00056: ORACLE error 1017 encountered"},
        {"folder missing", {logon(), "owner=SCOTT", "file=" + dir.file("none/x.DMP")},
         "EXP-00028: failed to open " + dir.file("none/x.DMP") + " for write"},
        {"unknown keyword", {logon(), "owner=SCOTT", "file=" + dump, "query=x"}, "LRM-00101: unknown parameter name 'query'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun exported = Start("exp", c.arguments);
        EXPECT_EQ(exported.exitCode, 1);
        ExpectLine(exported, c.message);
        EXPECT_EQ(exported.lastLine(), "EXP-00000: Export terminated unsuccessfully");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.stdPath()), {}), 0);
}

TEST_F(ExpImp, KilledImport_LeavesTheTargetUnchanged) {
    ASSERT_EQ(Export(dump).exitCode, 0);
    const Rows blake = BlakeObjects();

    // The import stops itself just before its commit; it is killed there.
    const std::string bin = VELMORA_BIN_DIR "/imp";
    const std::string logonText = "system/manager@" + db.host();
    const std::string file = "file=" + dump.toStdString();
    std::vector<std::string> args{bin, logonText, file, "fromuser=SCOTT", "touser=BLAKE"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"VELMORA_TOOL_FAULT=stop-before-commit"};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "import ended before its commit, status " << status;

    // Its own command line no longer shows the password.
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    const std::string shown((std::istreambuf_iterator<char>(cmdline)), {});
    EXPECT_EQ(shown.find("manager"), std::string::npos);
    EXPECT_NE(shown.find("system/*******@"), std::string::npos);

    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(BlakeObjects(), blake);

    // Nothing is left locked: the same import runs through afterwards.
    const ToolRun imported = Start("imp", {logon(), "file=" + dump, "fromuser=SCOTT", "touser=BLAKE"});
    EXPECT_EQ(imported.exitCode, 0) << imported.output.toStdString();
}

TEST_F(ExpImp, HelpAndParameterFile) {
    const ToolRun help = Start("imp", {"help=y"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.contains("FROMUSER")) << help.output.toStdString();
    WriteFile(dir.file("exported.par"), ("userid=" + logon() + "\nowner=scott\nfile=" + dump + "\n").toUtf8());
    const ToolRun exported = Start("exp", {"PARFILE=" + dir.file("exported.par")});
    EXPECT_EQ(exported.exitCode, 0) << exported.output.toStdString();
    EXPECT_TRUE(QFile::exists(dump));
}
