// The restore operation against a local test database with the real utilities: what it refuses
// before changing anything, and that a failure after the drop leaves the user as it was.

#include "UserRestore.h"

#include "ClsOracleControl.h"
#include "FaultyOraComponent.h"
#include "TempDir.h"
#include "TestDatabase.h"
#include "RestoreFixtures.h"
#include "basOraCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const std::string kSystem = "SYSTEM/manager";
const QString kBin = QStringLiteral(VELMORA_BIN_DIR);

// A utility that only ends with status 1.
QString WriteFailingTool(const QString& path) {
    WriteFile(path, "#!/bin/sh\necho 'EXP-00002: error in writing to export file (fixture)'\nexit 1\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

class UserRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        gHostString = "TESTDB";
        gUserName = "SYSTEM";
        gPassword = "manager";
        dumps = dir.path() + "/dumps";
        QDir().mkpath(dumps);
        db.createScott({"CREATE VIEW", "CREATE SYNONYM"});
        db.run("SCOTT/tiger", {"CREATE INDEX EMP_DEPTNO_IX ON EMP (DEPTNO)"});
        dumpFile = dumps + "/SCOTT@TESTDB_20240101120000.DMP";
        Export("SCOTT", dumpFile);
        dumpState = Snapshot();
        // What the administrator wants undone; every failed restore must leave exactly this.
        DamageSampleScott(db);
        current = Snapshot();
        ASSERT_NE(current, dumpState);
        QObject::connect(&control, &ClsOracleControl::Progress, [this] { ++progress; });
    }
    void TearDown() override {
        RegisterOraComponent(kOraSessionProgId, {});
        gOraDatabase.reset();
        gOraSession.reset();
    }

    void Export(const QString& owner, const QString& file) {
        ASSERT_TRUE(ExportWithUtility(kBin, db.host(), owner, file, dir.file("exp.log"))) << "export of the fixture failed";
    }

    using State = UserState;
    State Snapshot() { return ReadUserState(db, "SCOTT", "tiger"); }
    QStringList SafetyFiles() const {
        return QDir(dumps).entryList({"*safety*"}, QDir::Files);
    }
    RestoreOutcome Run(const QString& dump, const QString& tool, const QString& user = "SCOTT",
                       const QString& exportTool = QString()) {
        UserRestore restore;
        QObject::connect(&restore, &UserRestore::PhaseStarted, [this](RestorePhase p) { phases.push_back(p); });
        return restore.Run(control, {"TESTDB", user, "tiger", dump, tool, exportTool});
    }

    TempDir dir;
    TestDatabase db;
    QString dumps, dumpFile;
    State dumpState, current;
    ClsOracleControl control;
    int progress = 0;
    std::vector<RestorePhase> phases;
};

TEST_F(UserRestoreTest, DumpAndToolTypedInOtherLetterCase_RestoreFromTheRealFilesAndRemoveTheSafetyDump) {
    const RestoreOutcome outcome = Run(dumps + "/scott@testdb_20240101120000.dmp", kBin + "/IMP");

    ASSERT_EQ(outcome.result, RestoreOutcome::Restored) << (outcome.error ? outcome.error->description().toStdString() : "");
    EXPECT_EQ(outcome.dumpFile, dumpFile);
    EXPECT_EQ(outcome.importTool, kBin + "/imp");
    EXPECT_EQ(Snapshot(), dumpState);
    EXPECT_EQ(progress, 7);
    EXPECT_EQ(phases, (std::vector<RestorePhase>{RestorePhase::Verify, RestorePhase::Recreate,
                                                 RestorePhase::SafetyExport, RestorePhase::Import}));
    EXPECT_EQ(SafetyFiles(), QStringList());
    EXPECT_TRUE(outcome.safetyDump.isEmpty());
}

TEST_F(UserRestoreTest, DumpAndToolWithoutAFolder_AreTheFilesOfTheCurrentFolderNotOfTheSearchPath) {
    // Utilities of the same names on the search path that only fail.
    WriteFailingTool(dir.file("decoy/imp"));
    WriteFailingTool(dir.file("decoy/exp"));
    QFile::link(kBin + "/imp", dumps + "/imp");
    QFile::link(kBin + "/exp", dumps + "/exp");
    struct CurrentFolderAndPath {
        QString folder = QDir::currentPath();
        QByteArray path = qgetenv("PATH");
        ~CurrentFolderAndPath() {
            QDir::setCurrent(folder);
            qputenv("PATH", path);
        }
    } saved;
    ASSERT_TRUE(QDir::setCurrent(dumps));
    qputenv("PATH", QFile::encodeName(dir.file("decoy")) + ":" + saved.path);

    const RestoreOutcome outcome = Run("SCOTT@TESTDB_20240101120000.DMP", "imp");

    ASSERT_EQ(outcome.result, RestoreOutcome::Restored) << (outcome.error ? outcome.error->description().toStdString() : "");
    EXPECT_EQ(outcome.dumpFile, dumpFile);
    EXPECT_EQ(outcome.importTool, dumps + "/imp");
    EXPECT_EQ(Snapshot(), dumpState);
}

TEST_F(UserRestoreTest, DoubtsBeforeTheRun_RefuseItWithTheirCauseAndChangeNothing) {
    WriteFile(dumps + "/not-a-dump.DMP", "EXPORT:V01.00.00 but only text\n");
    QByteArray whole = ReadFile(dumpFile);
    WriteFile(dumps + "/SCOTT@TESTDB_truncated.DMP", whole.left(whole.size() / 2));  // dump_truncated
    QByteArray flipped = whole;
    const qsizetype row = flipped.indexOf("ACCOUNTING");  // a byte of DEPT's row data
    ASSERT_GT(row, 0);
    flipped[row] = 'a';
    WriteFile(dumps + "/SCOTT@TESTDB_flipped.DMP", flipped);
    WriteFile(dir.file("twins/SCOTT.DMP"), whole);
    WriteFile(dir.file("twins/scott.dmp"), whole);
    db.createUser("HR", "hr");
    db.run("HR/hr", {"CREATE TABLE JOBS (ID NUMBER)"});
    Export("HR", dumps + "/HR@TESTDB_20240101120000.DMP");
    WriteFile(dir.file("plain/imp"), "#!/bin/sh\n");  // not executable
    QDir().mkpath(dir.file("lonely"));
    QFile::link(kBin + "/imp", dir.file("lonely/imp"));  // no export utility beside it
    const QString imp = kBin + "/imp";

    const struct Case {
        const char* what;
        QString dump, tool, user;
        RestoreInput input;
        QString cause;
    } cases[] = {
        {"another owner's dump", dumps + "/HR@TESTDB_20240101120000.DMP", imp, "SCOTT", RestoreInput::DumpFile,
         RestoreCause::DumpOfOtherUser("HR")},
        {"damaged dump", dumps + "/SCOTT@TESTDB_truncated.DMP", imp, "SCOTT", RestoreInput::DumpFile,
         RestoreCause::kDumpDamaged},
        {"one byte of row data changed", dumps + "/SCOTT@TESTDB_flipped.DMP", imp, "SCOTT", RestoreInput::DumpFile,
         RestoreCause::kDumpDamaged},
        {"not a dump", dumps + "/not-a-dump.DMP", imp, "SCOTT", RestoreInput::DumpFile, RestoreCause::kNotADump},
        {"names differing in case only", dir.file("twins/Scott.dmp"), imp, "SCOTT", RestoreInput::DumpFile,
         RestoreCause::NamesDifferOnlyInCase({"SCOTT.DMP", "scott.dmp"})},
        {"missing dump", dumps + "/none.dmp", imp, "SCOTT", RestoreInput::DumpFile, RestoreCause::kFileNotFound},
        {"tool ending in a separator", dumpFile, "/nonexistent/", "SCOTT", RestoreInput::ImportTool,
         RestoreCause::kToolNotFound},
        {"folder as tool", dumpFile, kBin, "SCOTT", RestoreInput::ImportTool, RestoreCause::kToolNotFound},
        {"missing tool", dumpFile, kBin + "/impx", "SCOTT", RestoreInput::ImportTool, RestoreCause::kToolNotFound},
        {"tool without execute permission", dumpFile, dir.file("plain/imp"), "SCOTT", RestoreInput::ImportTool,
         RestoreCause::kToolNotExecutable},
        {"no export utility for the safety dump", dumpFile, dir.file("lonely/imp"), "SCOTT", RestoreInput::ImportTool,
         RestoreCause::ExportToolMissing(dir.file("lonely/exp"))},
        {"user name that is no identifier", dumpFile, imp, "SCOTT DROP", RestoreInput::User, RestoreCause::kBadUserName},
    };
    const QStringList dumpFolder = QDir(dumps).entryList(QDir::Files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        progress = 0;
        const RestoreOutcome outcome = Run(c.dump, c.tool, c.user);
        EXPECT_EQ(outcome.result, RestoreOutcome::Refused);
        EXPECT_EQ(outcome.input, c.input);
        EXPECT_EQ(outcome.cause, c.cause);
        EXPECT_TRUE(outcome.error.has_value());
        EXPECT_EQ(progress, 0) << "CreateUser ran";
    }
    EXPECT_EQ(Snapshot(), current);
    EXPECT_EQ(QDir(dumps).entryList(QDir::Files), dumpFolder) << "nothing is written beside the dumps";
}

TEST_F(UserRestoreTest, FailureAfterTheDrop_PutsTheUserBackWithRowsPrivilegesRolesAndTablespaces) {
    const QString failingImport = WriteFailingImport(kBin, dir.path(), dumpFile);
    QFile::link(kBin + "/exp", dir.file("exp"));
    StatementFault fault{[](const QString& sql) { return sql == "GRANT CREATE VIEW TO SCOTT"; }};
    const struct Case {
        const char* what;
        QString tool;
        bool faultyGrant;
        qint64 errorNumber;
    } cases[] = {
        {"the import breaks off", failingImport, false, kProgramError},
        {"a grant of the re-created user fails", kBin + "/imp", true, kObjectErrorBase + 1000 + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.faultyGrant)
            RegisterOraComponent(kOraSessionProgId, [&fault] { return std::make_shared<FaultySession>(fault); });
        const RestoreOutcome outcome = Run(dumpFile, c.tool);
        RegisterOraComponent(kOraSessionProgId, {});

        EXPECT_EQ(outcome.result, RestoreOutcome::PutBack);
        EXPECT_EQ(outcome.cause, RestoreCause::PutBackDone("SCOTT"));
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->number(), c.errorNumber) << outcome.error->description().toStdString();
        EXPECT_EQ(Snapshot(), current);
        EXPECT_EQ(phases.back(), RestorePhase::PutBack);
        EXPECT_EQ(SafetyFiles().filter(".DMP"), QStringList()) << "the safety dump is removed once the user is back";
    }
}

TEST_F(UserRestoreTest, PutBackFailingToo_KeepsTheSafetyDumpNamedInTheCause_FromWhichTheUserCanBeRestoredByHand) {
    const QString failingImport = WriteFailingImport(kBin, dir.path(), "*");
    QFile::link(kBin + "/exp", dir.file("exp"));
    const RestoreOutcome outcome = Run(dumpFile, failingImport);

    ASSERT_EQ(outcome.result, RestoreOutcome::NotPutBack);
    ASSERT_TRUE(outcome.putBackError.has_value());
    ASSERT_FALSE(outcome.safetyDump.isEmpty());
    EXPECT_EQ(outcome.cause, RestoreCause::PutBackFailed(outcome.safetyDump));
    EXPECT_TRUE(QFile::exists(outcome.safetyDump));
    EXPECT_TRUE(outcome.safetyDump.startsWith(dumps + "/SCOTT@TESTDB_")) << outcome.safetyDump.toStdString();
    EXPECT_TRUE(outcome.safetyDump.endsWith("_safety.DMP")) << outcome.safetyDump.toStdString();

    // The user was made again with its grants; the administrator imports the safety dump by hand.
    QProcess imp;
    imp.setStandardOutputFile(QProcess::nullDevice());
    imp.start(kBin + "/imp", {"system/manager@TESTDB", "file=" + outcome.safetyDump, "fromuser=SCOTT",
                              "touser=SCOTT", "log=" + dir.file("by-hand.log")});
    ASSERT_TRUE(imp.waitForFinished(120000));
    EXPECT_EQ(imp.exitCode(), 0);
    EXPECT_EQ(Snapshot(), current);
}

TEST_F(UserRestoreTest, SafetyExportFailing_StopsBeforeTheDrop) {
    const RestoreOutcome outcome = Run(dumpFile, kBin + "/imp", "SCOTT", WriteFailingTool(dir.file("exp")));
    EXPECT_EQ(outcome.result, RestoreOutcome::Stopped);
    EXPECT_EQ(outcome.cause, RestoreCause::kSafetyExportFailed);
    EXPECT_EQ(outcome.input, RestoreInput::DumpFile);
    EXPECT_EQ(progress, 4) << "stopped after reading the user, before the drop";
    EXPECT_EQ(Snapshot(), current);
    EXPECT_EQ(SafetyFiles().filter(".DMP"), QStringList());
}

// Run only as the child of the test below: a restore whose import utility kills this process.
TEST(UserRestoreChild, RestoreKilledDuringTheImport) {
    const QString dump = qEnvironmentVariable("VELMORA_TEST_KILLED_RESTORE_DUMP");
    if (dump.isEmpty()) GTEST_SKIP() << "started by ProgramKilledDuringTheImport_LeavesTheSafetyDumpBesideTheDump";
    gHostString = "TESTDB";
    gUserName = "SYSTEM";
    gPassword = "manager";
    ClsOracleControl control;
    UserRestore restore;
    restore.Run(control, {"TESTDB", "SCOTT", "tiger", dump, qEnvironmentVariable("VELMORA_TEST_KILLED_RESTORE_TOOL"), {}});
    ADD_FAILURE() << "the restore was not killed";
}

TEST_F(UserRestoreTest, ProgramKilledDuringTheImport_LeavesTheSafetyDumpBesideTheDump) {
    // The import utility's stand-in kills the program that started it, as a person ending it would.
    const QString killer = WriteFile(dir.file("killer/imp"),
                                     QStringLiteral("#!/bin/sh\n"
                                                    "case \" $* \" in *\" SHOW=Y \"*) exec \"%1/imp\" \"$@\";; esac\n"
                                                    "kill -9 $PPID\nexit 1\n").arg(kBin).toUtf8());
    QFile::setPermissions(killer, QFile::permissions(killer) | QFile::ExeOwner);
    QFile::link(kBin + "/exp", dir.file("killer/exp"));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();  // VELMORA_DATA included
    environment.insert("VELMORA_TEST_KILLED_RESTORE_DUMP", dumpFile);
    environment.insert("VELMORA_TEST_KILLED_RESTORE_TOOL", killer);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=UserRestoreChild.*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

    const QStringList safety = QDir(dumps).entryList({"SCOTT@TESTDB_*_safety.DMP"}, QDir::Files);
    ASSERT_EQ(safety.size(), 1) << QDir(dumps).entryList().join(", ").toStdString();
    // It holds the user as it was before the restore: imported by hand, it gives that state back.
    QProcess imp;
    imp.setStandardOutputFile(QProcess::nullDevice());
    imp.start(kBin + "/imp", {"system/manager@TESTDB", "file=" + dumps + "/" + safety.front(), "fromuser=SCOTT",
                              "touser=SCOTT", "log=" + dir.file("by-hand.log")});
    ASSERT_TRUE(imp.waitForFinished(120000));
    EXPECT_EQ(imp.exitCode(), 0);
    EXPECT_EQ(Snapshot(), current);
}

TEST(UserRestoreNames, SafetyDumpLiesBesideTheDumpAndExportToolBesideTheImportTool) {
    EXPECT_EQ(SafetyDumpPath("/d/x/A@H_1.DMP", "SCOTT", "TESTDB", QDateTime({2026, 12, 12}, {19, 5, 7})),
              "/d/x/SCOTT@TESTDB_20261212190507_safety.DMP");
    EXPECT_EQ(ExportToolBeside("/opt/bin/imp"), "/opt/bin/exp");
    EXPECT_EQ(ExportToolBeside("/opt/BIN/IMP.EXE"), "/opt/BIN/EXP.EXE");
    EXPECT_EQ(ExportToolBeside("/opt/bin/Imp-test"), "/opt/bin/Exp-test");
    EXPECT_EQ(ExportToolBeside("/opt/bin/loader"), "/opt/bin/exp");
}

// The cause read from the import utility's output, for the lines of this version and of one whose
// verification names a digest.
TEST(UserRestoreNames, RefusalFromToolOutput_NamesTheCause) {
    const struct Case {
        QStringList lines;
        QString cause;
        RestoreInput input;
    } cases[] = {
        {{"IMP-00034: Warning: FromUser \"SCOTT\" not found in export file",
          "the export file holds the objects of \"HR\"", "IMP-00000: Import terminated unsuccessfully"},
         RestoreCause::DumpOfOtherUser("HR"), RestoreInput::DumpFile},
        {{"IMP-00034: Warning: FromUser \"SCOTT\" not found in export file"}, RestoreCause::DumpWithoutUser("SCOTT"),
         RestoreInput::DumpFile},
        {{"IMP-00009: abnormal end of export file", "the file holds 3000 of 6553600 bytes"},
         RestoreCause::kDumpDamaged, RestoreInput::DumpFile},
        {{"IMP-00008: content digest does not match: the file was changed"}, RestoreCause::kDumpDamaged,
         RestoreInput::DumpFile},
        {{"IMP-00099: export file digest mismatch"}, RestoreCause::kDumpDamaged, RestoreInput::DumpFile},
        {{"IMP-00010: not a valid export file, header failed verification"}, RestoreCause::kNotADump,
         RestoreInput::DumpFile},
        {{"IMP-00002: failed to open /x.DMP for read"}, RestoreCause::kDumpUnreadable, RestoreInput::DumpFile},
        {{"IMP-00058: ORACLE error 1017 encountered", "ORA-01017: invalid username/password; logon denied"},
         RestoreCause::AdministratorLogon("ORA-01017: invalid username/password; logon denied"), RestoreInput::None},
        {{"IMP-00003: ORACLE error 1435 encountered", "ORA-01435: user does not exist"},
         RestoreCause::UserMissing("SCOTT"), RestoreInput::User},
        {{"Import: Release 1.0.0", "LRM-00101: unknown parameter name 'SHOW'"},
         RestoreCause::DumpNotVerified("LRM-00101: unknown parameter name 'SHOW'"), RestoreInput::DumpFile},
        {{"Segmentation fault"}, QString(), RestoreInput::DumpFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(" | ").toStdString());
        const VerifyRefusal refusal = RefusalFromToolOutput(c.lines, "SCOTT");
        EXPECT_EQ(refusal.cause, c.cause);
        if (!c.cause.isEmpty()) {
            EXPECT_EQ(refusal.input, c.input);
        }
    }
}

}  // namespace
