// Sessions held by other processes: the console `localdb sql` started as a real child process.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <fstream>
#include <fcntl.h>
#include <QStringList>

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include "QuietSpawn.h"
#include "TempDir.h"
#include "TestDatabase.h"

extern char** environ;

using localdb::OraError;

namespace {

const QString kConsole = QStringLiteral(VELMORA_BIN_DIR "/localdb");

// A console session of `logon` reading statements from a pipe that stays open.
class ConsoleSession {
public:
    explicit ConsoleSession(const QString& logon) : ConsoleSession(QStringList{"sql", "TESTDB", logon}) {}
    // Any arguments, and variables added to the environment ("NAME=value").
    explicit ConsoleSession(const QStringList& arguments, const QStringList& environment = {}) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& variable : environment) env.insert(variable.section('=', 0, 0), variable.section('=', 1));
        process_.setProcessEnvironment(env);
        process_.start(kConsole, arguments);
    }
    std::string commandLine() const {
        std::ifstream file("/proc/" + std::to_string(process_.processId()) + "/cmdline");
        std::string text((std::istreambuf_iterator<char>(file)), {});
        std::replace(text.begin(), text.end(), '\0', ' ');
        return text;
    }
    ~ConsoleSession() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(-1);
        }
    }
    // Waits until the output holds `text` `times` times (or the process ends).
    bool waitFor(const QString& text, int times = 1) {
        while (output_.count(text) < times) {
            if (process_.state() == QProcess::NotRunning && !process_.bytesAvailable()) return false;
            process_.waitForReadyRead(1000);
            output_ += QString::fromUtf8(process_.readAll());
        }
        return true;
    }
    void send(const QString& statements) { process_.write(statements.toUtf8()); }
    void kill() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished(-1);
    }
    const QString& output() const { return output_; }

private:
    QProcess process_;
    QString output_;
};

long long count(TestDatabase& db, const std::string& table) {
    return std::stoll(db.rows("system/manager", "SELECT COUNT(*) FROM " + table).at(0).at(0));
}

}  // namespace

TEST(LocalDbProcesses, AUserConnectedFromAnotherProcessCannotBeDroppedUntilThatProcessIsGone) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.run("scott/tiger", {"CREATE TABLE T (X NUMBER)"});
    ConsoleSession other("scott/tiger");
    ASSERT_TRUE(other.waitFor("Connected.")) << other.output().toStdString();

    auto system = db.logon("system/manager");
    EXPECT_EQ(OraCodeOf(*system, "DROP USER SCOTT CASCADE"), 1940);
    EXPECT_EQ(OraCodeOf(*system, "DROP USER SCOTT"), 1940);

    other.kill();  // its session row stays behind; the engine sees the process is gone
    EXPECT_EQ(OraCodeOf(*system, "DROP USER SCOTT CASCADE"), 0);
}

TEST(LocalDbProcesses, AnotherProcessSeesCommittedWorkAndTheSessionEndsWithItsProcess) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.run("scott/tiger", {"CREATE TABLE T (X NUMBER)"});
    {
        ConsoleSession other("scott/tiger");
        ASSERT_TRUE(other.waitFor("Connected."));
        other.send("INSERT INTO T VALUES (1);\nCOMMIT;\n");
        ASSERT_TRUE(other.waitFor("Commit complete.")) << other.output().toStdString();
        EXPECT_EQ(count(db, "SCOTT.T"), 1);
        // Both processes write the same schema at once without "database is locked".
        auto mine = db.logon("scott/tiger");
        other.send("INSERT INTO T WITH r(n) AS (SELECT 1 FROM dual UNION ALL SELECT n + 1 FROM r WHERE n < 20000) "
                   "SELECT n FROM r;\nCOMMIT;\n");
        for (int i = 0; i < 50; ++i) {
            mine->execute("INSERT INTO T VALUES (-1)");
            mine->commit();
        }
        ASSERT_TRUE(other.waitFor("20000 rows created.")) << other.output().toStdString();
        ASSERT_TRUE(other.waitFor("Commit complete.", 2)) << other.output().toStdString();
        other.send("EXIT\n");
    }
    EXPECT_EQ(count(db, "SCOTT.T"), 1 + 20000 + 50);
    auto system = db.logon("system/manager");
    EXPECT_EQ(OraCodeOf(*system, "DROP USER SCOTT CASCADE"), 0);
}

TEST(LocalDbProcesses, AProcessKilledInTheMiddleOfALongTransactionLeavesTheDatabaseUnchanged) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.run("scott/tiger", {"CREATE TABLE T (X NUMBER, PAD VARCHAR2(200))", "INSERT INTO T VALUES (1, 'kept')"});
    ConsoleSession other("scott/tiger");
    ASSERT_TRUE(other.waitFor("Connected."));
    // Enough rows that SQLite spills uncommitted pages into the WAL file before the kill.
    other.send("DELETE FROM T;\n"
               "INSERT INTO T WITH r(n) AS (SELECT 1 FROM dual UNION ALL SELECT n + 1 FROM r WHERE n < 300000) "
               "SELECT n, RPAD('x', 150, 'x') FROM r;\n");
    ASSERT_TRUE(other.waitFor("300000 rows created.")) << other.output().toStdString();
    other.kill();

    EXPECT_EQ(db.rows("scott/tiger", "SELECT X, PAD FROM T"), (std::vector<std::vector<std::string>>{{"1", "kept"}}));
    auto s = db.logon("scott/tiger");
    EXPECT_EQ(OraCodeOf(*s, "INSERT INTO T VALUES (2, 'after')"), 0);
    s->commit();
    sqlite3* raw = localdb::openSchemaConnection(s->schemaFile("SCOTT"));
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(raw);
}

TEST(LocalDbProcesses, ConsoleRunsAScriptAndReportsTheFirstError) {
    TestDatabase db;
    QProcess console;
    console.setProcessChannelMode(QProcess::MergedChannels);
    console.start(kConsole, {"sql", "testdb", "system/manager"});
    console.write("CREATE USER JONES IDENTIFIED BY pw;\n"
                  "GRANT CONNECT, RESOURCE TO JONES;\n"
                  "BEGIN\n  dbms_aqadm.grant_system_privilege(privilege=>'MANAGE_ANY', grantee=>'JONES', admin_option=>FALSE);\nEND;\n/\n"
                  "SELECT USERNAME FROM DBA_USERS WHERE USERNAME = 'JONES';\n"
                  "DROP USER NOBODY;\n"
                  "CREATE USER NEVER IDENTIFIED BY pw;\n");
    console.closeWriteChannel();
    ASSERT_TRUE(console.waitForFinished(-1));
    const QString out = QString::fromUtf8(console.readAll());
    EXPECT_EQ(console.exitCode(), 1) << out.toStdString();
    EXPECT_TRUE(out.contains("User created.")) << out.toStdString();
    EXPECT_TRUE(out.contains("PL/SQL procedure successfully completed.")) << out.toStdString();
    EXPECT_TRUE(out.contains("ORA-01918: user 'NOBODY' does not exist")) << out.toStdString();
    EXPECT_EQ(db.rows("system/manager", "SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = 'NEVER'").at(0).at(0), "0");
    EXPECT_EQ(db.rows("jones/pw", "SELECT PRIVILEGE FROM USER_SYS_PRIVS").at(0).at(0), "MANAGE ANY QUEUE");
}

TEST(LocalDbProcesses, AUserWhoseSchemaAnotherSessionWritesIsNotDroppedAndThatWorkIsKept) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.run("scott/tiger", {"CREATE TABLE T (X NUMBER)"});
    ConsoleSession other("system/manager");
    ASSERT_TRUE(other.waitFor("Connected."));
    other.send("INSERT INTO SCOTT.T VALUES (1);\n");
    ASSERT_TRUE(other.waitFor("1 row created.")) << other.output().toStdString();

    auto system = db.logon("system/manager");
    EXPECT_EQ(OraCodeOf(*system, "DROP USER SCOTT CASCADE"), 54);
    other.send("COMMIT;\n");
    ASSERT_TRUE(other.waitFor("Commit complete.")) << other.output().toStdString();
    EXPECT_EQ(count(db, "SCOTT.T"), 1);
    EXPECT_EQ(OraCodeOf(*system, "DROP USER SCOTT CASCADE"), 0);  // nobody writes it any more
}

TEST(LocalDbProcesses, AnImportStoppedBeforeItsCommitKeepsItsTargetFromBeingDropped) {
    TestDatabase db;
    TempDir dir;
    db.createUser("SCOTT", "tiger");
    db.run("scott/tiger", {"CREATE TABLE T (X NUMBER)", "INSERT INTO T VALUES (7)"});
    db.createUser("BLAKE", "blake");
    const std::string logon = "system/manager@" + db.host();
    const std::string dump = "file=" + dir.stdPath() + "/scott.dmp";
    int status = 0;
    const pid_t exported = QuietSpawn({VELMORA_BIN_DIR "/exp", logon, "owner=SCOTT", dump});
    ASSERT_EQ(waitpid(exported, &status, 0), exported);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const pid_t import = QuietSpawn({VELMORA_BIN_DIR "/imp", logon, dump, "fromuser=SCOTT", "touser=BLAKE"},
                               "VELMORA_TOOL_FAULT=stop-before-commit");
    ASSERT_EQ(waitpid(import, &status, WUNTRACED), import);
    ASSERT_TRUE(WIFSTOPPED(status)) << "import ended before its commit, status " << status;
    auto system = db.logon("system/manager");
    EXPECT_EQ(OraCodeOf(*system, "DROP USER BLAKE CASCADE"), 54);

    kill(import, SIGCONT);
    ASSERT_EQ(waitpid(import, &status, 0), import);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(db.rows("blake/blake", "SELECT X FROM T"), (std::vector<std::vector<std::string>>{{"7"}}));
}

TEST(LocalDbProcesses, AWriterThatOpenedASchemaBeforeItsUserWasDroppedCannotCommit) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.run("scott/tiger", {"CREATE TABLE T (X NUMBER)"});
    auto system = db.logon("system/manager");
    sqlite3* raw = localdb::openSchemaConnection(system->schemaFile("SCOTT"));  // as the import opens it
    system->execute("DROP USER SCOTT CASCADE");  // nobody writes it yet
    EXPECT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE; INSERT INTO T VALUES (2)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_CONSTRAINT_COMMITHOOK);
    sqlite3_close(raw);
}

TEST(LocalDbProcesses, NextvalWaitsForAnotherSessionsWritesAsDmlDoes) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.run("scott/tiger", {"CREATE TABLE T (X NUMBER)", "CREATE SEQUENCE S"});
    ConsoleSession writer("scott/tiger");
    ASSERT_TRUE(writer.waitFor("Connected."));
    constexpr int kWrites = 30;
    QString script;
    for (int i = 0; i < kWrites; ++i)
        script += "INSERT INTO T WITH r(n) AS (SELECT 1 FROM dual UNION ALL SELECT n + 1 FROM r WHERE n < 5000) "
                  "SELECT n FROM r;\nCOMMIT;\n";
    writer.send(script);
    ASSERT_TRUE(writer.waitFor("5000 rows created.")) << writer.output().toStdString();

    auto mine = db.logon("scott/tiger");
    for (int expected = 1; expected <= 300; ++expected) {
        auto cursor = mine->query("SELECT S.NEXTVAL FROM DUAL");  // throws on "database is locked"
        ASSERT_TRUE(cursor->next());
        ASSERT_EQ(cursor->value(0).value_or(""), std::to_string(expected));
    }
    ASSERT_TRUE(writer.waitFor("Commit complete.", kWrites)) << writer.output().toStdString();
    EXPECT_EQ(count(db, "SCOTT.T"), 5000LL * kWrites);
}

TEST(LocalDbProcesses, TheConsoleBlanksThePasswordOutOfItsCommandLine) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    ConsoleSession console("scott/tiger");
    ASSERT_TRUE(console.waitFor("Connected.")) << console.output().toStdString();
    EXPECT_EQ(console.commandLine().find("tiger"), std::string::npos) << console.commandLine();
    EXPECT_NE(console.commandLine().find("sql TESTDB scott/*****"), std::string::npos) << console.commandLine();
}

TEST(LocalDbProcesses, TheConsoleTakesUserAtHostWithThePasswordFromTheEnvironment) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    ConsoleSession console({"sql", "scott@TESTDB"}, {"VELMORA_PASSWORD=tiger"});
    ASSERT_TRUE(console.waitFor("Connected.")) << console.output().toStdString();
    console.send("SELECT USERNAME FROM USER_USERS;\nEXIT\n");
    ASSERT_TRUE(console.waitFor("SCOTT")) << console.output().toStdString();

    // Neither on the command line nor in the environment, and no terminal to ask on: refused.
    QProcess bare;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VELMORA_PASSWORD");
    bare.setProcessEnvironment(env);
    bare.setProcessChannelMode(QProcess::MergedChannels);
    bare.setStandardInputFile(QProcess::nullDevice());
    bare.start(kConsole, {"sql", "scott@TESTDB"});
    ASSERT_TRUE(bare.waitForFinished(-1));
    EXPECT_EQ(bare.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(bare.readAll()).contains("no password"));
}
