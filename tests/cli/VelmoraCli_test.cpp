// velmora-cli run as a process against a local test database with the real utilities: what each
// command leaves in the database, what it prints, its exit status, and that every failure leaves
// the user as it was.

#include "RestoreFixtures.h"
#include "RestoreLogic.h"
#include "TempDir.h"
#include "TestDatabase.h"
#include "UserRestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kBin = QStringLiteral(VELMORA_BIN_DIR);
const QString kCli = kBin + QStringLiteral("/velmora-cli");

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

void PrintTo(const CliResult& r, std::ostream* os) {
    *os << "exit " << r.exitCode << "\n--- stdout\n" << r.out.toStdString() << "--- stderr\n" << r.err.toStdString();
}

// A utility stand-in that prints one line and then waits until it is stopped.
QString WriteWaitingTool(const QString& path) {
    WriteFile(path, "#!/bin/sh\necho 'waiting'\nexec sleep 300\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

// As WriteFailingImport, but the import of waitFile waits until it is stopped instead of failing.
QString WriteWaitingImport(const QString& folder, const QString& waitFile) {
    const QString path = folder + "/imp";
    WriteFile(path, QStringLiteral("#!/bin/sh\n"
                                   "case \" $* \" in *\" SHOW=Y \"*) exec \"%1/imp\" \"$@\";; esac\n"
                                   "for a in \"$@\"; do case \"$a\" in file=%2) echo 'importing'; exec sleep 300;; esac; done\n"
                                   "exec \"%1/imp\" \"$@\"\n")
                        .arg(kBin, waitFile)
                        .toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    QFile::link(kBin + "/exp", folder + "/exp");  // the safety export's tool, beside it
    return path;
}

class VelmoraCli : public ::testing::Test {
protected:
    void SetUp() override {
        dumps = dir.path() + "/dumps";
        QDir().mkpath(dumps);
        db.createScott({"CREATE VIEW", "CREATE SYNONYM"});
        dumpFile = dumps + "/SCOTT@TESTDB_20240101120000.DMP";
        ASSERT_TRUE(ExportWithUtility(kBin, db.host(), "SCOTT", dumpFile, dir.file("exp.log")));
        dumpState = State();
        DamageSampleScott(db);
        current = State();
        ASSERT_NE(current, dumpState);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VELMORA_PASSWORD", "manager");
        environment.insert("VELMORA_USER_PASSWORD", "tiger");
        // No display: the program must not need one.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    }

    UserState State(const std::string& user = "SCOTT", const std::string& password = "tiger") const {
        return ReadUserState(db, user, password);
    }

    void Start(QProcess& process, const QStringList& arguments, const QString& program = kCli) const {
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }
    static CliResult Finish(QProcess& process) {
        EXPECT_TRUE(process.waitForFinished(180000));
        CliResult r;
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }
    CliResult Run(const QStringList& arguments, const QString& program = kCli) const {
        QProcess process;
        Start(process, arguments, program);
        return Finish(process);
    }
    QStringList RestoreArguments(const QString& dump, const QString& tool = kBin + "/imp") const {
        return {"restore", "--connect", "system@TESTDB", "--dump", dump, "--user", "scott", "--imp", tool};
    }
    QStringList SafetyDumps() const { return QDir(dumps).entryList({"*safety*.DMP"}, QDir::Files); }

    // Reads the standard output until a line holding text has come (the process keeps running).
    static bool WaitForOutput(QProcess& process, const QString& text, QByteArray& seen) {
        while (!seen.contains(text.toUtf8())) {
            if (!process.waitForReadyRead(60000)) return false;
            seen += process.readAllStandardOutput();
        }
        return true;
    }

    TempDir dir;
    TestDatabase db;
    QString dumps, dumpFile;
    UserState dumpState, current;
    QProcessEnvironment environment;
    QString workingDirectory;  // "": the test's own
};

TEST_F(VelmoraCli, Restore_BringsBackRowsPrivilegesRolesAndTablespaces_PrintingTheScreensSteps) {
    const CliResult r = Run(RestoreArguments(dumpFile));
    ASSERT_EQ(r.exitCode, 0) << testing::PrintToString(r);
    EXPECT_EQ(State(), dumpState);
    EXPECT_TRUE(SafetyDumps().isEmpty());

    // Each step on its own line as it starts, as the restore screen names them; the utilities'
    // lines indented below; a closing line with the time.
    QStringList steps;
    for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith("    ")) steps << line.trimmed();
    const QStringList expected{"ﾃﾞｰﾀﾍﾞｰｽの接続: system@TESTDB", "１ Oracleの準備",
                               "ﾀﾞﾝﾌﾟﾌｧｲﾙの確認: " + dumpFile, "２ ユーザーの情報取得", "システム権限の取得",
                               "ロールの取得", "テーブルスペース名、一時テーブルスペース名の取得",
                               "３ ユーザの削除（時間が掛かります）", "退避ｴｸｽﾎﾟｰﾄ", "４ ユーザの作成", "ユーザの作成",
                               "システム権限の付加", "ロールの付加", "５ DMPインポート"};
    ASSERT_EQ(steps.size(), expected.size() + 1) << r.out.toStdString();
    EXPECT_EQ(steps.mid(0, expected.size()), expected);
    EXPECT_TRUE(QRegularExpression("^復元が終了しました: SCOTT@TESTDB ← .* \\(\\d+\\.\\d\\d 秒\\)$")
                    .match(steps.last()).hasMatch())
        << steps.last().toStdString();
    EXPECT_TRUE(r.out.contains("\n      Import terminated successfully")) << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    // Quiet: nothing but errors, and there are none.
    DamageSampleScott(db);
    const CliResult quiet = Run(RestoreArguments(dumpFile) << "--quiet");
    EXPECT_EQ(quiet.exitCode, 0) << testing::PrintToString(quiet);
    EXPECT_TRUE(quiet.out.isEmpty() && quiet.err.isEmpty()) << testing::PrintToString(quiet);
    EXPECT_EQ(State(), dumpState);
}

TEST_F(VelmoraCli, RestoreFailures_ExitOneWithTheCauseAndLeaveTheUserAsItWas) {
    const QByteArray whole = ReadFile(dumpFile);
    WriteFile(dumps + "/SCOTT@TESTDB_truncated.DMP", whole.left(whole.size() / 2));  // dump_truncated
    db.createUser("ADAMS", "adams");
    db.run("ADAMS/adams", {"CREATE TABLE T (N NUMBER)"});
    ASSERT_TRUE(ExportWithUtility(kBin, db.host(), "ADAMS", dumps + "/ADAMS@TESTDB_1.DMP", dir.file("a.log")));

    struct Case {
        const char* name;
        QStringList arguments;
        QString variable, value;  // a password set wrong
        QString message;
    };
    const std::vector<Case> cases{
        {"wrong administrator password", RestoreArguments(dumpFile), "VELMORA_PASSWORD", "wrong",
         "接続できませんでした"},
        {"wrong user password", RestoreArguments(dumpFile), "VELMORA_USER_PASSWORD", "wrong",
         "ﾕｰｻﾞｰ SCOTT としてﾛｸﾞｵﾝできません"},
        {"damaged dump", RestoreArguments(dumps + "/SCOTT@TESTDB_truncated.DMP"), {}, {}, RestoreCause::kDumpDamaged},
        {"dump of another owner", RestoreArguments(dumps + "/ADAMS@TESTDB_1.DMP"), {}, {},
         RestoreCause::DumpOfOtherUser("ADAMS")},
        {"missing tool", RestoreArguments(dumpFile, dir.file("no/imp")), {}, {},
         RestoreText::kBadTool + ": " + dir.file("no/imp")},
        {"dump missing", RestoreArguments(dumps + "/none.DMP"), {}, {}, RestoreText::kFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QProcessEnvironment kept = environment;
        if (!c.variable.isEmpty()) environment.insert(c.variable, c.value);
        const CliResult r = Run(c.arguments);
        environment = kept;
        EXPECT_EQ(r.exitCode, 1) << testing::PrintToString(r);
        const QString first = r.err.section('\n', 0, 0);
        EXPECT_TRUE(first.contains(c.message)) << testing::PrintToString(r);
        EXPECT_TRUE(r.err.contains("velmora-cli restore: ")) << testing::PrintToString(r);
        EXPECT_EQ(State(), current);
        EXPECT_TRUE(SafetyDumps().isEmpty());
    }
}

TEST_F(VelmoraCli, ExportThenCreateUserAndImport_GivesTheNewUserTheSameRows) {
    const QString exports = dir.path() + "/exports";
    QDir().mkpath(exports);
    // The folder without its final "/": the dump lands inside it all the same.
    const CliResult exported = Run({"export", "--connect", "system@TESTDB", "--user", "scott", "--dir", exports,
                                    "--exp", kBin + "/exp"});
    ASSERT_EQ(exported.exitCode, 0) << testing::PrintToString(exported);
    const QStringList made = QDir(exports).entryList({"SCOTT@TESTDB_*.DMP"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(exported.out.contains("ｴｸｽﾎﾟｰﾄが終了しました: " + exports + "/" + made.front()))
        << exported.out.toStdString();

    environment.insert("VELMORA_NEW_PASSWORD", "blake");
    const CliResult created = Run({"create-user", "--connect", "system@TESTDB", "--like", "scott", "--user", "blake"});
    ASSERT_EQ(created.exitCode, 0) << testing::PrintToString(created);
    EXPECT_TRUE(created.out.contains("ﾕｰｻﾞｰ[ BLAKE ]を作成しました")) << created.out.toStdString();

    // The dump named in another letter case and without a folder is the file of the current folder,
    // used as spelled on disk.
    workingDirectory = exports;
    const CliResult imported = Run({"import", "--connect", "system@TESTDB", "--dump", made.front().toLower(),
                                    "--from", "scott", "--to", "blake", "--imp", kBin + "/imp"});
    ASSERT_EQ(imported.exitCode, 0) << testing::PrintToString(imported);
    EXPECT_EQ(QDir(exports).entryList({"IMP_*.log"}, QDir::Files).size(), 1) << "the import's log lies beside the dump";
    const UserState scott = State(), blake = State("BLAKE", "blake");
    EXPECT_EQ(blake.tables, scott.tables);
    EXPECT_EQ(blake.privileges, scott.privileges);
    EXPECT_EQ(blake.roles, scott.roles);
    EXPECT_EQ(blake.tablespaces, scott.tablespaces);
}

TEST_F(VelmoraCli, DropUser_WithObjectsFailsWithTheDatabasesErrorUnlessCascade) {
    const QStringList drop{"drop-user", "--connect", "system@TESTDB", "--user", "scott"};
    const CliResult refused = Run(drop);
    EXPECT_EQ(refused.exitCode, 1) << testing::PrintToString(refused);
    EXPECT_TRUE(refused.err.contains("ﾕｰｻﾞｰ[ SCOTT ]を削除出来ませんでした")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("error 1922 (OraDatabase): ORA-01922")) << refused.err.toStdString();
    EXPECT_EQ(State(), current);

    const CliResult cascaded = Run(QStringList(drop) << "--cascade");
    EXPECT_EQ(cascaded.exitCode, 0) << testing::PrintToString(cascaded);
    EXPECT_TRUE(db.rows("SYSTEM/manager", "select USERNAME from dba_users where USERNAME = 'SCOTT'").empty());

    // The user list, names only when quiet.
    const CliResult users = Run({"users", "--connect", "system@TESTDB", "--quiet"});
    EXPECT_EQ(users.exitCode, 0) << testing::PrintToString(users);
    EXPECT_EQ(users.out, "SYS\nSYSTEM\n");
}

TEST_F(VelmoraCli, NoPasswordAndNoTerminal_ExitTwoNamingTheVariable) {
    struct Case {
        const char* variable;
        QStringList arguments;
    };
    const std::vector<Case> cases{
        {"VELMORA_PASSWORD", {"users", "--connect", "system@TESTDB"}},
        {"VELMORA_USER_PASSWORD", RestoreArguments(dumpFile)},
        {"VELMORA_NEW_PASSWORD", {"create-user", "--connect", "system@TESTDB", "--like", "scott", "--user", "blake"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        const QProcessEnvironment kept = environment;
        environment.remove(c.variable);
        const CliResult r = Run(c.arguments);  // standard input is a pipe, not a terminal
        environment = kept;
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(r);
        EXPECT_TRUE(r.err.contains(c.variable)) << r.err.toStdString();
    }
    EXPECT_EQ(State(), current);
}

TEST_F(VelmoraCli, NoVariableOnATerminal_AsksWithoutEcho) {
    // script(1) gives the program a terminal; what the test writes is typed on it.
    environment.remove("VELMORA_PASSWORD");
    QProcess process;
    Start(process, {"-q", "-e", "-c", kCli + " users --connect system@TESTDB", "/dev/null"}, "script");
    QByteArray seen;
    ASSERT_TRUE(WaitForOutput(process, "SYSTEM のﾊﾟｽﾜｰﾄﾞ: ", seen)) << seen.toStdString();
    process.write("manager\n");
    const CliResult r = Finish(process);
    const QString all = QString::fromUtf8(seen) + r.out;
    EXPECT_EQ(r.exitCode, 0) << all.toStdString();
    EXPECT_TRUE(all.contains("SCOTT\r\n")) << all.toStdString();
    EXPECT_FALSE(all.contains("manager")) << all.toStdString();
}

TEST_F(VelmoraCli, UsageErrors_ExitTwoWithTheUsageText) {
    const std::vector<QStringList> cases{
        {},
        {"frobnicate"},
        {"restore", "--connect", "system@TESTDB", "--user", "scott"},
        {"restore", "--connect", "system@TESTDB", "--dump", dumpFile, "--user", "scott", "--bogus"},
        {"users", "--connect", "system"},
        {"users", "--connect", "system@TESTDB", "extra"},
        {"export", "--connect", "system@TESTDB", "--user", "", "--dir", dumps},
        {"create-user", "--connect", "system@TESTDB", "--like", "scott", "--user", "SCOTT"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliResult r = Run(arguments);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(r);
        EXPECT_TRUE(r.err.contains("Usage:")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(State(), current);

    const CliResult help = Run({"restore", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: velmora-cli restore --connect USER@HOST --dump FILE --user NAME [--imp PATH]"))
        << help.out.toStdString();
    const CliResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("velmora-cli ")) << version.out.toStdString();
}

TEST_F(VelmoraCli, PasswordOnTheCommandLine_IsNotInProcCmdlineAndCtrlCStopsTheExport) {
    const QString exports = dir.path() + "/exports";
    QDir().mkpath(exports);
    environment.remove("VELMORA_PASSWORD");
    QProcess process;
    Start(process, {"export", "--connect", "system/manager@TESTDB", "--user", "scott", "--dir", exports, "--exp",
                    WriteWaitingTool(dir.file("exp"))});
    QByteArray seen;
    ASSERT_TRUE(WaitForOutput(process, "waiting", seen)) << seen.toStdString();

    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(process.processId()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QByteArray shown = cmdline.readAll().replace('\0', ' ');
    EXPECT_FALSE(shown.contains("manager")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("system/*******@TESTDB")) << shown.toStdString();

    // Ctrl+C to the program alone: it stops the utility itself.
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const CliResult r = Finish(process);
    EXPECT_EQ(r.exitCode, 130) << testing::PrintToString(r);
    EXPECT_TRUE(r.err.contains("ｴｸｽﾎﾟｰﾄに失敗しました")) << r.err.toStdString();
    EXPECT_TRUE(QDir(exports).entryList({"*.DMP"}, QDir::Files).isEmpty());
}

TEST_F(VelmoraCli, CtrlCDuringTheRestoresImport_PutsTheUserBackAndExits130) {
    const QString tools = dir.path() + "/tools";
    QDir().mkpath(tools);
    QProcess process;
    Start(process, RestoreArguments(dumpFile, WriteWaitingImport(tools, dumpFile)));
    QByteArray seen;
    ASSERT_TRUE(WaitForOutput(process, "\n      importing\n", seen)) << seen.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const CliResult r = Finish(process);
    EXPECT_EQ(r.exitCode, 130) << testing::PrintToString(r);
    EXPECT_TRUE(r.out.contains("ﾕｰｻﾞｰを復元前の状態に戻す")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(RestoreCause::PutBackDone("SCOTT"))) << r.err.toStdString();
    EXPECT_EQ(State(), current);
    EXPECT_TRUE(SafetyDumps().isEmpty());
}

// The program copied into a folder of its own, so its settings file and its neighbours are the test's.
class VelmoraCliCopy : public VelmoraCli {
protected:
    void SetUp() override {
        VelmoraCli::SetUp();
        home = dir.path() + "/program";
        QDir().mkpath(home);
        program = home + "/velmora-cli";
        ASSERT_TRUE(QFile::copy(kCli, program));
        environment.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    }
    QString home, program;
};

TEST_F(VelmoraCliCopy, ToolDefaults_SettingsFileFirstThenBesideTheProgram_SettingsNeverWritten) {
    // A settings file that names the import tool: restore without --imp uses it.
    const QString settings = home + "/Velmora.ini";
    WriteFile(settings, ("[Import]\nEXE=" + kBin + "/imp\n[Export]\nEXE=" + dir.file("none/exp") + "\n").toUtf8());
    QFile::setPermissions(settings, QFile::ReadOwner);
    const QByteArray before = ReadFile(settings);
    const QDateTime modified = QFileInfo(settings).lastModified();

    QStringList restore = RestoreArguments(dumpFile);
    restore.erase(restore.end() - 2, restore.end());
    const CliResult restored = Run(restore, program);
    EXPECT_EQ(restored.exitCode, 0) << testing::PrintToString(restored);
    EXPECT_EQ(State(), dumpState);
    // The export tool named there is taken as it is, even when it is not there.
    const QStringList exportArguments{"export", "--connect", "system@TESTDB", "--user", "scott", "--dir", dumps};
    const CliResult missing = Run(exportArguments, program);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(dir.file("none/exp"))) << missing.err.toStdString();
    EXPECT_EQ(ReadFile(settings), before);
    EXPECT_EQ(QFileInfo(settings).lastModified(), modified);
    EXPECT_EQ(QFileInfo(settings).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFile::ReadOwner);

    // Without a settings file: the tool beside the program.
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::remove(settings));
    WriteFile(home + "/exp", "#!/bin/sh\necho 'the exp beside velmora-cli'\nexit 1\n");
    QFile::setPermissions(home + "/exp", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const CliResult beside = Run(exportArguments, program);
    EXPECT_EQ(beside.exitCode, 1);
    EXPECT_TRUE(beside.out.contains("\n      the exp beside velmora-cli\n")) << beside.out.toStdString();
    EXPECT_FALSE(QFile::exists(settings));
}

}  // namespace
