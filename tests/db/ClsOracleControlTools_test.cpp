#include "ClsOracleControl.h"
#include "RaisedError.h"
#include "TempDir.h"
#include "TestDatabase.h"
#include "basOraCommon.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A utility stand-in that records its arguments (one a line) beside itself, prints two lines (and,
// ending with 0, the closing line of a successful run) and ends with the given exit status.
class FakeUtility {
public:
    FakeUtility(const TempDir& dir, const QString& name, int exitCode) : dir_(dir) {
        path_ = dir.file(name);
        WriteFile(path_, QStringLiteral("#!/bin/sh\n"
                                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1\"\n"
                                        "echo working\necho 'last words'\n%3exit %2\n")
                             .arg(argsFile(), QString::number(exitCode),
                                  exitCode == 0 ? "echo 'Import terminated successfully without warnings.'\n" : "")
                             .toUtf8());
        QFile::setPermissions(path_, QFile::permissions(path_) | QFile::ExeOwner);
    }
    const QString& path() const { return path_; }
    bool ran() const { return QFile::exists(argsFile()); }
    QStringList arguments() const {
        QString text = QString::fromUtf8(ReadFile(argsFile()));
        text.chop(1);
        return text.split('\n');
    }

private:
    QString argsFile() const { return dir_.file("args.txt"); }
    const TempDir& dir_;
    QString path_;
};

class ClsOracleControlTools : public ::testing::Test {
protected:
    void SetUp() override {
        gUserName = "SYSTEM";
        gPassword = "man ager";
        gHostString = "TestDb";
    }
    TempDir dir;
};

// The time stamp of a dump base name, checked to lie within the run.
void ExpectStamp(const QString& stamp, const QDateTime& before, const QDateTime& after) {
    const QDateTime at = QDateTime::fromString(stamp, "yyyyMMddHHmmss");
    ASSERT_TRUE(at.isValid()) << stamp.toStdString();
    EXPECT_GE(at, before.addMSecs(-before.time().msec()));
    EXPECT_LE(at, after);
}

}  // namespace

TEST_F(ClsOracleControlTools, NewObject_HasEightEmptyProperties) {
    ClsOracleControl o;
    for (const QString* p : {&o.Connection, &o.ToUser, &o.ToPassword, &o.FromUser, &o.FromPassword,
                             &o.ImportExePath, &o.ExportExePath, &o.DmpPath})
        EXPECT_TRUE(p->isEmpty());
}

TEST_F(ClsOracleControlTools, DMPExport_StartsTheUtilityWithLogonOwnerFileAndLog) {
    FakeUtility exp(dir, "exp tool", 0);
    struct Case { QString dmpPath; QString folder; };
    const Case cases[] = {
        {dir.path() + "/my dumps/", dir.path() + "/my dumps/"},
        {dir.path() + "/my dumps", dir.path() + "/"},  // last component taken as a file name
        {dir.path() + "/my dumps/old.DMP", dir.path() + "/my dumps/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dmpPath.toStdString());
        ClsOracleControl o;
        o.Connection = "TestDb";
        o.FromUser = "Scott";
        o.ExportExePath = exp.path();
        o.DmpPath = c.dmpPath;
        QStringList shown;
        QObject::connect(&o, &ClsOracleControl::ToolOutput, [&](const QString& line) { shown << line; });
        const QDateTime before = QDateTime::currentDateTime();
        o.DMPExport();
        const QDateTime after = QDateTime::currentDateTime();

        const QStringList args = exp.arguments();
        ASSERT_EQ(args.size(), 4) << args.join('|').toStdString();
        EXPECT_EQ(args[0], "SYSTEM/man ager@TestDb");
        EXPECT_EQ(args[1], "owner=Scott");
        const QRegularExpression file("^file=" + QRegularExpression::escape(c.folder) + "Scott@TestDb_(\\d{14})\\.DMP$");
        const QRegularExpression log("^Log=" + QRegularExpression::escape(c.folder) + "EXP_Scott@TestDb_(\\d{14})\\.log$");
        const auto fileMatch = file.match(args[2]);
        const auto logMatch = log.match(args[3]);
        ASSERT_TRUE(fileMatch.hasMatch()) << args[2].toStdString();
        ASSERT_TRUE(logMatch.hasMatch()) << args[3].toStdString();
        ExpectStamp(fileMatch.captured(1), before, after);
        ExpectStamp(logMatch.captured(1), before, after);
        EXPECT_EQ(shown, (QStringList{"working", "last words", "Import terminated successfully without warnings."}));
    }
}

TEST_F(ClsOracleControlTools, DMPImport_EmptyFromUserTakesToUser) {
    FakeUtility imp(dir, "imp", 0);
    ClsOracleControl o;
    o.Connection = "Other";  // the logon uses Connection, the log name gHostString
    o.FromUser = "  ";
    o.ToUser = "Blake";
    o.ImportExePath = imp.path();
    o.DmpPath = dir.path() + "/dumps here/SCOTT@TestDb_20240101000000.DMP";
    o.DMPImport();

    EXPECT_EQ(o.FromUser, "Blake");
    const QStringList args = imp.arguments();
    ASSERT_EQ(args.size(), 5) << args.join('|').toStdString();
    EXPECT_EQ(args[0], "SYSTEM/man ager@Other");
    EXPECT_EQ(args[1], "file=" + o.DmpPath);
    EXPECT_EQ(args[2], "fromuser=Blake");
    EXPECT_EQ(args[3], "touser=Blake");
    EXPECT_TRUE(QRegularExpression("^Log=" + QRegularExpression::escape(dir.path() + "/dumps here/") +
                                   "IMP_Blake@TestDb_\\d{14}\\.log$")
                    .match(args[4]).hasMatch())
        << args[4].toStdString();
}

TEST_F(ClsOracleControlTools, DmpPathWithoutFolder_RaisesBeforeAnyStart) {
    FakeUtility tool(dir, "tool", 0);
    for (const QString& dmpPath : {QString(), QString("SCOTT.DMP")}) {
        for (const bool isExport : {true, false}) {
            ClsOracleControl o;
            o.FromUser = o.ToUser = "SCOTT";
            o.ExportExePath = o.ImportExePath = tool.path();
            o.DmpPath = dmpPath;
            try {
                isExport ? o.DMPExport() : o.DMPImport();
                ADD_FAILURE() << "no error for '" << dmpPath.toStdString() << "'";
            } catch (const RaisedError& error) {
                EXPECT_EQ(error.number(), kErrInvalidArgument);
            }
            EXPECT_FALSE(tool.ran());
        }
    }
}

TEST_F(ClsOracleControlTools, FailingOrMissingUtility_Raises) {
    FakeUtility failing(dir, "failing", 1);
    for (const QString& program : {failing.path(), dir.file("no such utility")}) {
        for (const bool isExport : {true, false}) {
            SCOPED_TRACE(program.toStdString() + (isExport ? " export" : " import"));
            ClsOracleControl o;
            o.Connection = "TestDb";
            o.FromUser = o.ToUser = "SCOTT";
            o.ExportExePath = o.ImportExePath = program;
            o.DmpPath = dir.path() + "/SCOTT.DMP";
            try {
                isExport ? o.DMPExport() : o.DMPImport();
                ADD_FAILURE() << "no error raised";
            } catch (const RaisedError& error) {
                EXPECT_EQ(error.number(), kProgramError);
                EXPECT_EQ(error.source(), isExport ? "DMPExport" : "DMPImport");
                EXPECT_TRUE(error.description().contains(isExport ? "/EXP_SCOTT@TestDb_" : "/IMP_SCOTT@TestDb_"))
                    << error.description().toStdString();
                if (program == failing.path()) {
                    EXPECT_TRUE(error.description().contains("last words")) << error.description().toStdString();
                }
            }
        }
    }
}

TEST_F(ClsOracleControlTools, RealUtilities_ExportThenImportIntoAnotherUser) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.run("SCOTT/tiger", {"CREATE TABLE DEPT (DEPTNO NUMBER(2) PRIMARY KEY, DNAME VARCHAR2(14))",
                           "INSERT INTO DEPT VALUES (10, 'ACCOUNTING')", "INSERT INTO DEPT VALUES (20, 'RESEARCH')"});
    db.createUser("BLAKE", "blake");
    gUserName = "system";
    gPassword = "manager";
    gHostString = QString::fromStdString(db.host());
    const QString folder = dir.path() + "/my dumps/";
    QDir().mkpath(folder);

    ClsOracleControl exporter;
    exporter.Connection = gHostString;
    exporter.FromUser = "SCOTT";
    exporter.ExportExePath = VELMORA_BIN_DIR "/exp";
    exporter.DmpPath = folder;
    QStringList shown;
    QObject::connect(&exporter, &ClsOracleControl::ToolOutput, [&](const QString& line) { shown << line; });
    exporter.DMPExport();
    EXPECT_EQ(shown.last(), "Export terminated successfully without warnings.");
    const QStringList dumps = QDir(folder).entryList({"*.DMP"});
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_EQ(QDir(folder).entryList({"EXP_SCOTT@*.log"}).size(), 1);

    ClsOracleControl importer;
    importer.Connection = gHostString;
    importer.FromUser = "SCOTT";
    importer.ToUser = "BLAKE";
    importer.ImportExePath = VELMORA_BIN_DIR "/imp";
    importer.DmpPath = folder + dumps[0];
    importer.DMPImport();
    EXPECT_EQ(db.rows("BLAKE/blake", "SELECT * FROM DEPT ORDER BY 1"), db.rows("SCOTT/tiger", "SELECT * FROM DEPT ORDER BY 1"));

    // The same import again fails (the objects exist now), and so does a wrong password: both raise
    // with the utility's own error line as the cause.
    const std::pair<QString, QString> failures[] = {{"manager", "IMP-00015: "}, {"wrong", "ORA-01017: "}};
    for (const auto& [password, cause] : failures) {
        gPassword = password;
        try {
            importer.DMPImport();
            ADD_FAILURE() << "no error with password " << password.toStdString();
        } catch (const RaisedError& error) {
            EXPECT_TRUE(error.description().startsWith(cause)) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(folder + "IMP_SCOTT@")) << error.description().toStdString();
        }
    }
}
