// Whole runs of the exp and imp programs against a test database.

#include "DumpFile.h"
#include "SessionHolder.h"
#include "QuietSpawn.h"
#include "Sqlite.h"
#include "TestDatabase.h"
#include "TempDir.h"
#include "Version1Dump.h"

#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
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

// Runs of exp or imp that must be refused: the line named, exit status 1 and the closing line of a
// failure.
struct Refusal { const char* name; QStringList arguments; QString message; };
void ExpectRefused(const QString& tool, const std::vector<Refusal>& refusals) {
    const QString closing = tool == "exp" ? "EXP-00000: Export terminated unsuccessfully"
                                          : "IMP-00000: Import terminated unsuccessfully";
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const ToolRun refused = Start(tool, r.arguments);
        EXPECT_EQ(refused.exitCode, 1);
        ExpectLine(refused, r.message);
        EXPECT_EQ(refused.lastLine(), closing);
    }
}

}  // namespace

TEST_F(ExpImp, ExportThenImportIntoAnotherUser_GivesTheSameRows) {
    const ToolRun exported = Export(dump);
    ASSERT_EQ(exported.exitCode, 0) << exported.output.toStdString();
    ExpectLine(exported, ". . exporting table                           DEPT          2 rows exported");
    ExpectLine(exported, ". . exporting table                            EMP          3 rows exported");
    EXPECT_EQ(exported.lastLine(), "Export terminated successfully without warnings.");
    const QString log = QString::fromUtf8(ReadFile(dir.file("EXP.log")));
    for (const QString& created : {dump, dir.file("EXP.log")})
        EXPECT_EQ(QFile::permissions(created) & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
            << created.toStdString();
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
    WriteFile(dir.file("truncated.DMP"), bytes.left(bytes.size() / 2));
    db.createUser("EMPTY", "empty");

    const std::vector<Refusal> cases = {
        {"missing file", {logon(), "file=" + dir.file("missing.DMP"), "fromuser=SCOTT", "touser=BLAKE"},
         "IMP-00002: failed to open " + dir.file("missing.DMP") + " for read"},
        {"text file", {logon(), "file=" + dir.file("text.DMP"), "fromuser=SCOTT", "touser=BLAKE"},
         "IMP-00010: not a valid export file, header failed verification"},
        {"truncated dump", {logon(), "file=" + dir.file("truncated.DMP"), "fromuser=SCOTT", "touser=BLAKE"},
         "IMP-00009: abnormal end of export file"},
        {"wrong fromuser", {logon(), "file=" + dump, "fromuser=ADAMS", "touser=BLAKE"},
         "IMP-00034: Warning: FromUser \"ADAMS\" not found in export file; it holds the objects of \"SCOTT\""},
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
    ExpectRefused("imp", cases);
    EXPECT_EQ(BlakeObjects(), blake);
    EXPECT_EQ(db.rows("SCOTT/tiger", "SELECT COUNT(*) FROM EMP"), scott);
}

TEST_F(ExpImp, Show_ChecksWhatTheImportWouldAndImportsNothing) {
    ASSERT_EQ(Export(dump).exitCode, 0);
    QByteArray damaged = ReadFile(dump);
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 1);
    WriteFile(dir.file("damaged.DMP"), damaged);
    const Rows blake = BlakeObjects();
    const ToolRun shown = Start("imp", {logon(), "file=" + dump, "fromuser=SCOTT", "touser=BLAKE", "show=y"});
    EXPECT_EQ(shown.exitCode, 0) << shown.output.toStdString();
    ExpectLine(shown, ". . skipping table                          \"EMP\"          3 rows");
    EXPECT_EQ(shown.lastLine(), "Import terminated successfully without warnings.");

    // Each reason the real import would stop stops SHOW=Y with the same line and exit status 1.
    ExpectRefused("imp", {
        {"damaged dump", {logon(), "file=" + dir.file("damaged.DMP"), "fromuser=SCOTT", "touser=BLAKE", "show=y"},
         "IMP-00008: unrecognized statement in the export file"},
        {"another owner's dump", {logon(), "file=" + dump, "fromuser=BLAKE", "touser=BLAKE", "show=y"},
         "IMP-00034: Warning: FromUser \"BLAKE\" not found in export file; it holds the objects of \"SCOTT\""},
        {"no such target", {logon(), "file=" + dump, "fromuser=SCOTT", "touser=NOBODY", "show=y"},
         "ORA-01435: user does not exist"},
        {"no right to the target", {"blake/blake@" + QString::fromStdString(db.host()), "file=" + dump,
                                    "fromuser=SCOTT", "touser=SCOTT", "show=y"},
         "ORA-01031: insufficient privileges"},
    });
    EXPECT_EQ(BlakeObjects(), blake);
}

TEST_F(ExpImp, ParameterFileThatIncludesItself_FailsWithTheParameterFileError) {
    WriteFile(dir.file("self.par"), ("feedback=1000\nparfile=" + dir.file("self.par") + "\n").toUtf8());
    WriteFile(dir.file("a.par"), ("feedback=1000\nparfile=" + dir.file("b.par") + "\n").toUtf8());
    WriteFile(dir.file("b.par"), ("file=" + dump + "\nparfile=" + dir.file("a.par") + "\n").toUtf8());
    for (const QString& tool : {QStringLiteral("exp"), QStringLiteral("imp")})
        for (const char* file : {"self.par", "a.par"}) {
            SCOPED_TRACE((tool + " " + file).toStdString());
            const ToolRun run = Start(tool, {logon(), "parfile=" + dir.file(file)});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.output.contains("LRM-00113: error when processing file '")) << run.output.toStdString();
            EXPECT_EQ(run.lastLine(), tool.toUpper() + "-00000: " + (tool == "exp" ? "Export" : "Import") +
                                          " terminated unsuccessfully");
        }
    EXPECT_FALSE(QFile::exists(dump));
}

TEST_F(ExpImp, LogNamingTheDump_IsRefusedBeforeAnythingIsWritten) {
    ASSERT_EQ(Export(dump).exitCode, 0);
    const QByteArray before = ReadFile(dump);
    const QString sameFileOtherName = dir.path() + "/./" + QFileInfo(dump).fileName();
    struct Case { const char* name; QString tool; QStringList arguments; };
    const Case cases[] = {
        {"imp, wrong password", "imp", {"system/wrong@" + QString::fromStdString(db.host()), "file=" + dump,
                                        "log=" + dump, "fromuser=SCOTT", "touser=BLAKE"}},
        {"imp, another spelling", "imp", {logon(), "file=" + dump, "log=" + sameFileOtherName, "fromuser=SCOTT", "touser=BLAKE"}},
        {"exp", "exp", {logon(), "owner=SCOTT", "file=" + dump, "log=" + dump}},
        {"exp, new dump", "exp", {logon(), "owner=SCOTT", "file=" + dir.file("new.DMP"), "log=" + dir.file("new.DMP")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Start(c.tool, c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.contains("the log would overwrite it")) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains("Connected to")) << run.output.toStdString();
    }
    EXPECT_EQ(ReadFile(dump), before);
    EXPECT_FALSE(QFile::exists(dir.file("new.DMP")));
}

TEST_F(ExpImp, FailedExports_EndWithTheirMessageAndWriteNoFile) {
    ExpectRefused("exp", {
        {"no such owner", {logon(), "owner=NOBODY", "file=" + dump}, "EXP-00010: NOBODY is not a valid username"},
        {"wrong password", {"system/wrong@" + QString::fromStdString(db.host()), "owner=SCOTT", "file=" + dump},
         "EXP-00056: ORACLE error 1017 encountered"},
        {"folder missing", {logon(), "owner=SCOTT", "file=" + dir.file("none/x.DMP")},
         "EXP-00028: failed to open " + dir.file("none/x.DMP") + " for write"},
        {"unknown keyword", {logon(), "owner=SCOTT", "file=" + dump, "query=x"}, "LRM-00101: unknown parameter name 'query'"},
    });
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.stdPath()), {}), 0);
}

// The journal mode and SQLite's own check of the schema file of `user`: "wal ok" for a sound one.
std::string SchemaState(const TestDatabase& db, const std::string& user) {
    const auto file = db.logon("system/manager")->schemaFile(user).string();
    localdb::Connection schema = localdb::Connection::openPlain(file, SQLITE_OPEN_READWRITE);
    localdb::Statement mode(schema.get(), "PRAGMA journal_mode");
    localdb::Statement check(schema.get(), "PRAGMA integrity_check");
    return (mode.step() ? mode.text(0) : "?") + " " + (check.step() ? check.text(0) : "?");
}

// Starts imp into `toUser` with the fault hook set, waits until it stops itself there and returns its
// process id (0 when it ended instead).
pid_t StartStoppedImport(const std::string& logonText, const QString& dump, const std::string& toUser,
                         const std::string& fault) {
    const std::string bin = VELMORA_BIN_DIR "/imp";
    const std::string file = "file=" + dump.toStdString();
    const pid_t pid = QuietSpawn({bin, logonText, file, "fromuser=SCOTT", "touser=" + toUser},
                                 "VELMORA_TOOL_FAULT=" + fault);
    if (pid <= 0) return 0;
    int status = 0;
    if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return 0;
    return pid;
}

// An export told to stop while its temporary file exists removes it and ends by that signal.
TEST_F(ExpImp, StoppedExport_LeavesNoFileBehind) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = QuietSpawn({VELMORA_BIN_DIR "/exp", logon().toStdString(), "owner=SCOTT",
                                      "file=" + dump.toStdString()},
                                     "VELMORA_TOOL_FAULT=stop-after-table");
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
        ASSERT_TRUE(WIFSTOPPED(status));
        const auto files = [&] {
            QStringList names;
            for (const auto& entry : std::filesystem::directory_iterator(dir.stdPath()))
                names << QString::fromStdString(entry.path().filename().string());
            return names;
        };
        EXPECT_EQ(files().filter(QRegularExpression("\\.tmp$")).size(), 1) << files().join(' ').toStdString();
        kill(pid, signal);
        kill(pid, SIGCONT);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_EQ(files(), QStringList()) << files().join(' ').toStdString();
    }
}

TEST_F(ExpImp, KilledImport_LeavesTheTargetUnchanged) {
    ASSERT_EQ(Export(dump).exitCode, 0);
    db.createUser("EMPTY", "empty");
    const std::string logonText = "system/manager@" + db.host();
    // BLAKE owns a table: rows are copied; EMPTY owns nothing: pages are copied.
    struct Case { const char* user; const char* password; const char* fault; };
    const Case cases[] = {{"BLAKE", "blake", "stop-before-commit"},
                          {"EMPTY", "empty", "stop-before-commit"},
                          {"EMPTY", "empty", "stop-in-copy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.fault);
        const std::string logonAs = std::string(c.user) + "/" + c.password;
        const Rows before = db.rows(logonAs, "SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS ORDER BY 1, 2");
        const pid_t pid = StartStoppedImport(logonText, dump, c.user, c.fault);
        ASSERT_NE(pid, 0) << "the import did not stop at " << c.fault;

        // Its own command line no longer shows the password.
        std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
        const std::string shown((std::istreambuf_iterator<char>(cmdline)), {});
        EXPECT_EQ(shown.find("manager"), std::string::npos);
        EXPECT_NE(shown.find("system/*******@"), std::string::npos);

        // Meanwhile another program's connection reads nothing of a page copy: the file is locked.
        // Rows copied under a transaction leave the file readable as it was.
        {
            const auto file = db.logon("system/manager")->schemaFile(c.user).string();
            localdb::Connection other = localdb::Connection::openPlain(file, SQLITE_OPEN_READONLY);
            const bool pageCopy = std::string(c.user) == "EMPTY";
            try {
                EXPECT_EQ(localdb::queryInteger(other.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'EMP'"), 0);
                EXPECT_FALSE(pageCopy) << "the schema file was readable during the page copy";
            } catch (const localdb::SqliteFailure& e) {
                EXPECT_TRUE(pageCopy) << e.what();
                EXPECT_EQ(e.code & 0xff, SQLITE_BUSY) << e.what();
            }
        }

        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_EQ(db.rows(logonAs, "SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS ORDER BY 1, 2"), before);
        EXPECT_EQ(SchemaState(db, c.user), "wal ok");
    }
    // Nothing is left locked: the same imports run through afterwards.
    for (const char* user : {"BLAKE", "EMPTY"}) {
        const ToolRun imported = Start("imp", {logon(), "file=" + dump, "fromuser=SCOTT", QStringLiteral("touser=") + user});
        EXPECT_EQ(imported.exitCode, 0) << imported.output.toStdString();
    }
    EXPECT_EQ(db.rows("EMPTY/empty", "SELECT COUNT(*) FROM EMP"), (Rows{{"3"}}));
}

TEST_F(ExpImp, DumpChangedDuringThePageCopy_IsRefusedAndTheTargetKept) {
    ASSERT_EQ(Export(dump).exitCode, 0);
    db.createUser("EMPTY", "empty");
    const pid_t pid = StartStoppedImport("system/manager@" + db.host(), dump, "EMPTY", "stop-in-copy");
    ASSERT_NE(pid, 0);
    {
        // Another writer changes one byte of the verified dump, in place.
        std::fstream file(dump.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(100);
        file.put('\x7f');
    }
    kill(pid, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(db.rows("EMPTY/empty", "SELECT COUNT(*) FROM USER_OBJECTS"), (Rows{{"0"}}));
    EXPECT_EQ(SchemaState(db, "EMPTY"), "wal ok");
}

// True when the schema file of `user` holds the dump's image page for page (the header page aside,
// which carries the file's own counters): the import copied pages.
bool HoldsTheImage(const TestDatabase& db, const QString& dump, const std::string& user) {
    const tools::DumpHeader header = tools::ReadDump(dump.toStdString());
    const QByteArray image = ReadFile(dump).left(header.imageBytes);
    const QByteArray schema = ReadFile(QString::fromStdString(db.logon("system/manager")->schemaFile(user).string()));
    const int pageSize = (static_cast<unsigned char>(image[16]) << 8) | static_cast<unsigned char>(image[17]);
    return schema.size() >= image.size() && schema.mid(pageSize, image.size() - pageSize) == image.mid(pageSize);
}

TEST_F(ExpImp, PageCopyAndRowCopy_GiveTheSameSchema) {
    ASSERT_EQ(Export(dump).exitCode, 0);
    db.createUser("FAST", "fast");
    db.createUser("HELD", "held");
    const QStringList arguments{logon(), "file=" + dump, "fromuser=SCOTT"};
    const ToolRun fast = Start("imp", arguments + QStringList{"touser=FAST"});
    ASSERT_EQ(fast.exitCode, 0) << fast.output.toStdString();
    EXPECT_TRUE(HoldsTheImage(db, dump, "FAST"));
    EXPECT_EQ(SchemaState(db, "FAST"), "wal ok");
    ExpectLine(fast, ". . importing table                          \"EMP\"          3 rows imported");
    EXPECT_EQ(fast.lastLine(), "Import terminated successfully without warnings.");
    {
        // Another program has HELD's schema open: the import copies rows under its transaction
        // instead, and the other session goes on working.
        SessionHolder other(VELMORA_BIN_DIR "/localdb", QString::fromStdString(db.host()), "HELD/held");
        ASSERT_TRUE(other.ready());
        const ToolRun held = Start("imp", arguments + QStringList{"touser=HELD"});
        ASSERT_EQ(held.exitCode, 0) << held.output.toStdString();
        EXPECT_EQ(held.lines().mid(held.lines().indexOf(QRegularExpression("^\\. importing.*"))),
                  fast.lines().mid(fast.lines().indexOf(QRegularExpression("^\\. importing.*"))).replaceInStrings("FAST", "HELD"));
        EXPECT_TRUE(other.ready());
    }
    EXPECT_FALSE(HoldsTheImage(db, dump, "HELD"));
    for (const char* query : {"SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS ORDER BY 1, 2",
                              "SELECT * FROM DEPT ORDER BY 1", "SELECT * FROM EMP ORDER BY 1",
                              "SELECT * FROM EMP_V ORDER BY 1", "SELECT EMP_SEQ.NEXTVAL FROM DUAL"})
        EXPECT_EQ(db.rows("FAST/fast", query), db.rows("HELD/held", query)) << query;
    EXPECT_EQ(db.rows("FAST/fast", "SELECT EMP_SEQ.NEXTVAL FROM DUAL"), (Rows{{"102"}}));
    db.run("FAST/fast", {"INSERT INTO EMP VALUES (7900, 'JAMES', 30)"});
    EXPECT_EQ(db.rows("FAST/fast", "SELECT COUNT(*) FROM EMP WHERE DEPTNO = 30"), (Rows{{"1"}}));

    // A target that owns objects takes the rows, with IGNORE=Y, beside its own.
    const ToolRun ignored = Start("imp", arguments + QStringList{"touser=BLAKE", "ignore=y"});
    ASSERT_EQ(ignored.exitCode, 0) << ignored.output.toStdString();
    EXPECT_EQ(db.rows("BLAKE/blake", "SELECT COUNT(*) FROM OWN"), (Rows{{"1"}}));
    EXPECT_EQ(db.rows("BLAKE/blake", "SELECT COUNT(*) FROM EMP"), (Rows{{"3"}}));
}

// A dump kept on another file system than the database (a memory file system, a removable disk):
// the kernel refuses to copy between the two, and both utilities copy through a buffer instead.
TEST_F(ExpImp, DumpOnAnotherFileSystem_ExportsAndImportsWhole) {
    struct stat data {}, other {};
    if (::stat(db.root().c_str(), &data) != 0 || ::stat("/dev/shm", &other) != 0 || data.st_dev == other.st_dev)
        GTEST_SKIP() << "no second file system beside the data folder";
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/velmora-test-XXXXXX"));
    ASSERT_TRUE(elsewhere.isValid());
    const QString away = elsewhere.filePath("SCOTT@TESTDB_20240101000000.DMP");
    const ToolRun exported = Export(away);
    ASSERT_EQ(exported.exitCode, 0) << exported.output.toStdString();
    db.createUser("AWAY", "away");
    const ToolRun imported = Start("imp", {logon(), "file=" + away, "fromuser=SCOTT", "touser=AWAY"});
    ASSERT_EQ(imported.exitCode, 0) << imported.output.toStdString();
    EXPECT_TRUE(HoldsTheImage(db, away, "AWAY"));
    EXPECT_EQ(SchemaState(db, "AWAY"), "wal ok");
    for (const char* query : {"SELECT * FROM EMP ORDER BY 1", "SELECT * FROM EMP_V ORDER BY 1"})
        EXPECT_EQ(db.rows("AWAY/away", query), db.rows("SCOTT/tiger", query)) << query;
}

TEST_F(ExpImp, DumpOfThePreviousVersion_ImportsWithAWarning) {
    ASSERT_EQ(Export(dump).exitCode, 0);
    const QString old = dir.file("version1.DMP");
    WriteVersion1Dump(dump.toStdString(), old.toStdString());
    db.createUser("OLDER", "older");
    const ToolRun imported = Start("imp", {logon(), "file=" + old, "fromuser=SCOTT", "touser=OLDER"});
    EXPECT_EQ(imported.exitCode, 0) << imported.output.toStdString();
    ExpectLine(imported, tools::kUnverifiedWarning);
    EXPECT_EQ(imported.lastLine(), "Import terminated successfully with warnings.");
    EXPECT_EQ(db.rows("OLDER/older", "SELECT * FROM EMP ORDER BY 1"), db.rows("SCOTT/tiger", "SELECT * FROM EMP ORDER BY 1"));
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
