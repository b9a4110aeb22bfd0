// The restore screen driven as a person would, on a local test database: open it, pick the dump,
// type the password, run it and answer its message boxes.
#include "frmRestore.h"

#include "ClsOracleControl.h"
#include "ConnectActions.h"
#include "ModalAnswerer.h"
#include "RestoreLogic.h"
#include "SessionHolder.h"
#include "TempDir.h"
#include "TestDatabase.h"
#include "RestoreFixtures.h"
#include "UserRestore.h"
#include "basIniControl.h"
#include "basOraCommon.h"
#include "frmDialogBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

const std::string kSystem = "SYSTEM/manager";
const QString kBin = QStringLiteral(VELMORA_BIN_DIR);
const QColor kBlue(0, 0, 255);

void WithRestoreScreen(const std::function<void(frmRestore&)>& script) {
    WithScreen(frmRestore::instance(), ShowRestoreScreen, script);
}

template <class T>
T* Child(frmRestore& screen, const char* name) {
    return ChildOf<T>(screen, QString::fromLatin1(name));
}

void TypeUser(frmRestore& screen, const QString& user) {
    QLineEdit* edit = Child<QComboBox>(screen, "cboToUser")->lineEdit();
    TypeInto(edit, user);
}

// Which step labels are lit: "m<index>" for lblMessage, "t<index>" for lblTitle.
QStringList LitLabels(frmRestore& screen) {
    QStringList lit;
    for (int i = 0; i < kStepLabelCount; ++i)
        if (Child<QLabel>(screen, qPrintable(QString("lblMessage_%1").arg(i)))->palette().color(QPalette::WindowText) == kBlue)
            lit << QString("m%1").arg(i);
    for (int i = 0; i < 2; ++i)
        if (Child<QLabel>(screen, qPrintable(QString("lblTitle_%1").arg(i)))->palette().color(QPalette::WindowText) == kBlue)
            lit << QString("t%1").arg(i);
    return lit;
}

// ---- Fixture ------------------------------------------------------------------------------------

class RestoreScreen : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppPath(appDir.path());
        dumps = appDir.path() + "/dumps";
        QDir().mkpath(dumps);
        // SCOTT: its own tablespaces, two roles, a few system privileges, two tables with rows.
        db.createScott({"CREATE VIEW", "CREATE SYNONYM"});
        dumpFile = dumps + "/SCOTT@TESTDB_20240101120000.DMP";
        ASSERT_TRUE(ExportWithUtility(kBin, db.host(), "SCOTT", dumpFile, dumps + "/EXP.log"))
            << "export of the fixture failed";
        before = Snapshot("SCOTT");
        IniWrite(SettingsFileName(), "Import", "EXE", kBin + "/imp");
        LogIn();
    }
    void TearDown() override {
        OraClose();
        SetAppPath(QString());
    }

    // The administrator's login, as the login dialog leaves it.
    void LogIn() {
        gHostString = "TESTDB";
        gUserName = "SYSTEM";
        gPassword = "manager";
        OraOpen();
    }

    using State = UserState;
    // Read as the owner, whose password a restore keeps.
    State Snapshot(const std::string& user) { return ReadUserState(db, user, "tiger"); }
    // The damage a person wants undone: one table gone, the other changed.
    void Damage() { DamageSampleScott(db); }
    QStringList RestoreSettings() {
        const QString file = SettingsFileName();
        return {IniRead(file, "Import", "EXE"), IniRead(file, "Import", "DMP"), IniRead(file, "Restore", "USER"),
                IniRead(file, "Restore", "Password")};
    }
    // Fills the inputs as typed and clicks 実行.
    void FillAndRun(frmRestore& screen, const QString& dump, const QString& user, const QString& password) {
        TypeInto(Child<QLineEdit>(screen, "txtDMPFile"), dump);
        TypeUser(screen, user);
        TypeInto(Child<QLineEdit>(screen, "txtPassword"), password);
        QTest::mouseClick(Child<QPushButton>(screen, "cmdGo"), Qt::LeftButton);
    }

    TempDir appDir;
    TestDatabase db;
    QString dumps;
    QString dumpFile;
    State before;
};

// ---- The whole restore ----------------------------------------------------------------------------

TEST_F(RestoreScreen, Restore_BringsBackTablesRowsGrantsAndPassword_LightsEveryStepAndRemembersInputs) {
    Damage();
    ASSERT_NE(Snapshot("SCOTT"), before);
    // The administrator logs in through the login dialog.
    OraClose();
    gHostString = gUserName = gPassword = QString();
    ModalAnswerer boxes;
    boxes.Next("frmSelectConnect", [](QWidget* login) {
        login->findChild<QLineEdit*>("txtUser")->setText("SYSTEM");
        login->findChild<QLineEdit*>("txtPass")->setText("manager");
        login->findChild<QLineEdit*>("txtSession")->setText("TESTDB");
        QTest::mouseClick(login->findChild<QPushButton*>("cmdConnect"), Qt::LeftButton);
    });
    ASSERT_EQ(LoginAction(), std::optional<QString>("TESTDB"));
    ASSERT_NE(gOraDatabase, nullptr);
    // The dump is picked in the chooser, which opens in the dump folder.
    IniWrite(AppPath() + "/DialogBox.ini", "COMMON", "PREV_DMP", dumps + "/");

    boxes.Plan({"cmdOK", "cmdOK"});
    QStringList steps;
    QString toolLine;
    WithRestoreScreen([&](frmRestore& screen) {
        QObject::connect(&screen, &frmRestore::StepDisplayed, [&](int) {
            steps << LitLabels(screen).join('+');
        });
        // The chooser: type the dump's name and accept it.
        boxes.Next("frmDialogBox", [](QWidget* chooser) {
            auto* name = chooser->findChild<QLineEdit*>("txtFileName");
            ASSERT_NE(name, nullptr);
            name->setText("SCOTT@TESTDB_20240101120000.DMP");
            QTest::mouseClick(chooser->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>(screen, "cmdDMPPath"), Qt::LeftButton);
        EXPECT_EQ(Child<QLineEdit>(screen, "txtDMPFile")->text(), dumpFile);
        EXPECT_EQ(Child<QComboBox>(screen, "cboToUser")->currentText(), "SCOTT");  // proposed by the name
        TypeInto(Child<QLineEdit>(screen, "txtPassword"), "  tiger ");  // blanks are trimmed away
        QTest::mouseClick(Child<QPushButton>(screen, "cmdGo"), Qt::LeftButton);
        EXPECT_EQ(Child<QLineEdit>(screen, "txtPassword")->text(), "tiger");
        toolLine = Child<QLabel>(screen, "lblToolOutput")->text();
        // The panel is out of view again and the shared session is back.
        EXPECT_GE(Child<QGroupBox>(screen, "fraMessage")->y(), screen.height());
        EXPECT_NE(gOraDatabase, nullptr);
        QObject::disconnect(&screen, &frmRestore::StepDisplayed, nullptr, nullptr);
    });

    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].kind, "Msg_YesNo");
    EXPECT_EQ(boxes.seen[0].line2, QString::fromUtf8("ﾕｰｻﾞｰ[ SCOTT ]を復元しますか？"));
    EXPECT_EQ(boxes.seen[1].line2, QString::fromUtf8("復元が終了しました"));
    EXPECT_TRUE(boxes.seen[1].blue);

    EXPECT_EQ(steps, (QStringList{"m0", "m1+t0", "m2+t0", "m3+t0", "m4", "m5+t1", "m6+t1", "m7+t1", "m8"}));
    EXPECT_FALSE(toolLine.isEmpty()) << "the import's latest output line is shown on the panel";

    EXPECT_EQ(Snapshot("SCOTT"), before);
    EXPECT_NO_THROW(db.logon("SCOTT/tiger"));
    EXPECT_EQ(RestoreSettings(), (QStringList{kBin + "/imp", dumpFile, "SCOTT", PasswordChange("SET", "tiger")}));
}

// ---- Failures -------------------------------------------------------------------------------------

TEST_F(RestoreScreen, WrongPassword_DropsNothingAndSaysTheRestoreWasStoppedWithTheDatabasesReason) {
    Damage();
    const State damaged = Snapshot("SCOTT");
    ModalAnswerer boxes;
    boxes.Plan({"cmdOK", "cmdOK"});
    WithRestoreScreen([&](frmRestore& screen) { FillAndRun(screen, dumpFile, "SCOTT", "wrong"); });

    ASSERT_EQ(boxes.seen.size(), 2u);
    // Nobody is connected: the box must not say so.
    EXPECT_EQ(boxes.seen[1].line1, "");
    EXPECT_EQ(boxes.seen[1].line2, QString::fromUtf8("復元を中止しました"));
    EXPECT_TRUE(boxes.seen[1].cause.contains("ORA-01017: invalid username/password; logon denied"))
        << boxes.seen[1].cause.toStdString();
    EXPECT_FALSE(boxes.seen[1].blue);
    EXPECT_EQ(Snapshot("SCOTT"), damaged);
    EXPECT_EQ(RestoreSettings(), (QStringList{kBin + "/imp", "", "", ""}));
    EXPECT_NE(gOraDatabase, nullptr);
}

TEST_F(RestoreScreen, UserConnectedFromAnotherProgram_IsNotDropped_AndOnlyThisSaysSo) {
    Damage();
    const State damaged = Snapshot("SCOTT");
    SessionHolder other(kBin + "/localdb", "TESTDB", "SCOTT/tiger");
    ASSERT_TRUE(other.ready());
    ModalAnswerer boxes;
    boxes.Plan({"cmdOK", "cmdOK"});
    WithRestoreScreen([&](frmRestore& screen) { FillAndRun(screen, dumpFile, "SCOTT", "tiger"); });

    EXPECT_EQ(boxes.Lines2(), (QStringList{RestoreQuestion("SCOTT"), QString::fromUtf8("復元を中止しました")}));
    EXPECT_EQ(boxes.seen.back().line1, QString::fromUtf8("指定のﾕｰｻﾞｰは他のﾌﾟﾛｸﾞﾗﾑから接続されています"));
    EXPECT_TRUE(boxes.seen.back().cause.contains("ORA-01940: cannot drop a user that is currently connected"))
        << boxes.seen.back().cause.toStdString();
    EXPECT_EQ(Snapshot("SCOTT"), damaged);
    EXPECT_EQ(RestoreSettings()[2], "");
}

// The mistakes a person makes, each tried as it was found: a restore either works from the file
// meant or leaves the user's tables as they were, saying why and where to correct.
TEST_F(RestoreScreen, CasesAsFound_RestoreTheRealFileOrKeepTheUsersTables) {
    const QByteArray whole = ReadFile(dumpFile);
    const QString truncated = WriteFile(dumps + "/SCOTT@TESTDB_truncated.DMP", whole.left(whole.size() / 2));
    db.createUser("HR", "hr");
    db.run("HR/hr", {"CREATE TABLE JOBS (ID NUMBER)"});
    const QString hrDump = dumps + "/HR@TESTDB_20240101120000.DMP";
    ASSERT_TRUE(ExportWithUtility(kBin, db.host(), "HR", hrDump, dumps + "/EXP.log"));
    // An import utility that verifies (SHOW=Y) with the real one and then fails the real import of
    // the dump being restored; the export utility stands beside it for the safety dump.
    const QString tools = appDir.path() + "/tools";
    const QString failingImport = WriteFailingImport(kBin, tools, dumpFile);
    QFile::link(kBin + "/exp", tools + "/exp");

    const QString notExecutable = WriteFile(tools + "/imp.sh", "#!/bin/sh\nexit 0\n");
    const QString exitsZero = WriteFile(tools + "/true", "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(exitsZero, QFile::permissions(exitsZero) | QFileDevice::ExeOwner);
    const QString stopped = RestoreText::kRestoreStopped;
    // Every failure box has an empty first line (nobody is connected) and its cause under the
    // message: the restore's own words and the error line they stand on.
    const struct Case {
        const char* what;
        QString dump, tool;
        QStringList line2;    // of the boxes after the question (none when a check refuses)
        QStringList cause;    // what the last box's cause line holds; empty: no cause line
        const char* focus;    // "" when no field is at fault
        bool restored;
    } cases[] = {
        {"another owner's dump", hrDump, kBin + "/imp", {stopped},
         {RestoreCause::DumpOfOtherUser("HR"), "IMP-00034: Warning: FromUser \"SCOTT\" not found in export file"},
         "txtDMPFile", false},
        {"damaged dump", truncated, kBin + "/imp", {stopped}, {RestoreCause::kDumpDamaged, "IMP-00009: abnormal end of export file"}, "txtDMPFile", false},
        {"tool path ending in the separator", dumpFile, "/nonexistent/", {stopped}, {RestoreCause::kToolNotFound},
         "txtImport", false},
        {"tool that cannot start", dumpFile, notExecutable, {stopped}, {RestoreCause::kToolNotExecutable}, "txtImport",
         false},
        {"tool that exits 0 without importing", dumpFile, exitsZero, {stopped},
         {"true が何も出力せずに終了しました (終了コード 0)"}, "txtImport", false},
        {"folder as tool", dumpFile, kBin, {RestoreText::kBadTool}, {}, "txtImport", false},
        {"import failing after the drop", dumpFile, failingImport, {RestoreText::kRestoreFailed},
         {RestoreCause::PutBackDone("SCOTT"), "IMP-00017: following statement failed (fixture)\nログ: " + dumps + "/IMP_SCOTT@"},
         "", false},
        {"dump typed in other letter case", dumps + "/scott@testdb_20240101120000.dmp", kBin + "/imp",
         {RestoreText::kRestoreDone}, {}, "", true},
        {"tool typed in other letter case", dumpFile, kBin + "/IMP", {RestoreText::kRestoreDone}, {}, "", true},
    };
    Damage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const State damaged = Snapshot("SCOTT");
        IniWrite(SettingsFileName(), "Import", "EXE", c.tool);
        IniWrite(SettingsFileName(), "Import", "DMP", "");
        const QStringList settings = RestoreSettings();
        ModalAnswerer boxes;
        QString focus;
        WithRestoreScreen([&](frmRestore& screen) {
            FillAndRun(screen, c.dump, "SCOTT", "tiger");
            QWidget* w = screen.focusWidget();
            focus = w ? w->objectName() : QString();
        });
        QStringList line1, line2;
        for (const SeenBox& box : boxes.seen)
            if (box.kind == "Msg_Warning") line1 << box.line1, line2 << box.line2;
        EXPECT_EQ(line1, QStringList(c.line2.size(), QString()));
        EXPECT_EQ(line2, c.line2);
        const QString cause = boxes.seen.empty() ? QString() : boxes.seen.back().cause;
        EXPECT_EQ(cause.isEmpty(), c.cause.isEmpty()) << cause.toStdString();
        for (const QString& part : c.cause) EXPECT_TRUE(cause.contains(part)) << cause.toStdString();
        if (*c.focus) {
            EXPECT_EQ(focus, c.focus);
        }
        EXPECT_EQ(QDir(dumps).entryList({"*safety*.DMP"}, QDir::Files), QStringList());
        if (c.restored) {
            EXPECT_EQ(Snapshot("SCOTT"), before);
            // The files as spelled on disk are the ones remembered.
            EXPECT_EQ(RestoreSettings().mid(0, 2), (QStringList{kBin + "/imp", dumpFile}));
            Damage();
        } else {
            EXPECT_EQ(Snapshot("SCOTT"), damaged);
            EXPECT_EQ(RestoreSettings(), settings);
        }
        EXPECT_NE(gOraDatabase, nullptr);
    }
}

TEST_F(RestoreScreen, RefusedInputs_ShowTheirMessageMoveTheFocusAndLeaveTheSessionOpen) {
    const std::shared_ptr<OraDatabase> session = gOraDatabase;
    struct Case {
        QString dump, user, password, message;
        const char* focus;
    };
    const Case cases[] = {
        {"", "SCOTT", "tiger", RestoreText::kNoDumpFile, "txtDMPFile"},
        {dumps, "SCOTT", "tiger", RestoreText::kFileNotFound, "txtDMPFile"},
        {dumps + "/*.DMP", "SCOTT", "tiger", RestoreText::kFileNotFound, "txtDMPFile"},
        {dumpFile, "   ", "tiger", RestoreText::kNoUser, "cboToUser"},
        {dumpFile, "SCOTT", "  ", RestoreText::kNoPassword, "txtPassword"},
    };
    ModalAnswerer boxes;
    WithRestoreScreen([&](frmRestore& screen) {
        for (const Case& c : cases) {
            boxes.seen.clear();
            FillAndRun(screen, c.dump, c.user, c.password);
            ASSERT_EQ(boxes.seen.size(), 1u) << c.message.toStdString();
            EXPECT_EQ(boxes.seen[0].line2, c.message);
            QWidget* focus = screen.focusWidget();
            ASSERT_NE(focus, nullptr);
            const QString focusName = qobject_cast<QLineEdit*>(focus) && focus->parent()->objectName() == "cboToUser"
                                          ? QString("cboToUser") : focus->objectName();
            EXPECT_EQ(focusName, c.focus) << c.message.toStdString();
        }
        // A tool path that names no file.
        boxes.seen.clear();
        TypeInto(Child<QLineEdit>(screen, "txtImport"), dumps + "/imp");
        FillAndRun(screen, dumpFile, "SCOTT", "tiger");
        EXPECT_EQ(boxes.Lines2(), QStringList{RestoreText::kBadTool});
    });
    EXPECT_EQ(gOraDatabase, session);
    EXPECT_EQ(Snapshot("SCOTT"), before);
}

TEST_F(RestoreScreen, AnsweringNo_ClosesNothingAndChangesNothing) {
    Damage();
    const State damaged = Snapshot("SCOTT");
    const std::shared_ptr<OraDatabase> session = gOraDatabase;
    ModalAnswerer boxes;
    boxes.Plan({"cmdCancel"});
    WithRestoreScreen([&](frmRestore& screen) { FillAndRun(screen, dumpFile, "SCOTT", "tiger"); });
    EXPECT_EQ(boxes.Lines2(), QStringList{RestoreQuestion("SCOTT")});
    EXPECT_EQ(gOraDatabase, session);
    EXPECT_EQ(Snapshot("SCOTT"), damaged);
    EXPECT_EQ(RestoreSettings()[1], "");
}

TEST_F(RestoreScreen, ClicksDuringARun_StartNothingAndDoNotCloseTheScreen) {
    ModalAnswerer boxes;
    boxes.Plan({"cmdOK", "cmdOK"});
    int secondRunQuestions = 0;
    WithRestoreScreen([&](frmRestore& screen) {
        auto connection = QObject::connect(&screen, &frmRestore::StepDisplayed, [&](int step) {
            if (step != 4) return;
            const size_t seen = boxes.seen.size();
            QTest::mouseClick(Child<QPushButton>(screen, "cmdGo"), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(screen, "cmdCancel"), Qt::LeftButton);
            QTest::keyClick(&screen, Qt::Key_Escape);
            secondRunQuestions += int(boxes.seen.size() - seen);
            EXPECT_TRUE(screen.isVisible());
        });
        FillAndRun(screen, dumpFile, "SCOTT", "tiger");
        QObject::disconnect(connection);
    });
    EXPECT_EQ(secondRunQuestions, 0);
    EXPECT_EQ(boxes.Lines2(), (QStringList{RestoreQuestion("SCOTT"), QString::fromUtf8("復元が終了しました")}));
}

TEST_F(RestoreScreen, SecondRun_StartsItsStepsFromTheFirst) {
    ModalAnswerer boxes;
    QList<int> firstSteps;
    WithRestoreScreen([&](frmRestore& screen) {
        FillAndRun(screen, dumpFile, "SCOTT", "tiger");
        ASSERT_EQ(screen.StepCounter(), kImportStep);
        auto connection = QObject::connect(&screen, &frmRestore::StepDisplayed, [&](int step) { firstSteps << step; });
        QTest::mouseClick(Child<QPushButton>(screen, "cmdGo"), Qt::LeftButton);
        QObject::disconnect(connection);
    });
    EXPECT_EQ(firstSteps, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Snapshot("SCOTT"), before);
}

// ---- Loading --------------------------------------------------------------------------------------

TEST_F(RestoreScreen, RememberedPassword_IsFilledInOnlyWithAListedUser) {
    const struct {
        const char* rememberedUser;
        const char* expectedUser;
        const char* expectedPassword;
    } cases[] = {{"SCOTT", "SCOTT", "tiger"}, {"scott", "", ""}, {"NOBODY", "", ""}};
    for (const auto& c : cases) {
        IniWrite(SettingsFileName(), "Import", "DMP", dumps + "/no-user-in-this-name.dmp");
        IniWrite(SettingsFileName(), "Restore", "USER", c.rememberedUser);
        IniWrite(SettingsFileName(), "Restore", "Password", PasswordChange("SET", "tiger"));
        WithRestoreScreen([&](frmRestore& screen) {
            EXPECT_EQ(Child<QComboBox>(screen, "cboToUser")->currentText(), c.expectedUser) << c.rememberedUser;
            EXPECT_EQ(Child<QLineEdit>(screen, "txtPassword")->text(), c.expectedPassword) << c.rememberedUser;
            EXPECT_EQ(Child<QLineEdit>(screen, "txtImport")->text(), kBin + "/imp");
            EXPECT_TRUE(Child<QComboBox>(screen, "cboToUser")->findText("SYSTEM") >= 0);
            EXPECT_EQ(screen.focusWidget(), Child<QLineEdit>(screen, "txtDMPFile"));
        });
    }
}

TEST_F(RestoreScreen, UserListThatCannotBeFilled_IsAWarningAndTheScreenStillOpens) {
    OraClose();
    ModalAnswerer boxes;
    bool opened = false;
    WithRestoreScreen([&](frmRestore& screen) {
        opened = true;
        EXPECT_EQ(Child<QComboBox>(screen, "cboToUser")->count(), 0);
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(boxes.Lines2(), QStringList{OperationText::kUserListFailed});
}

TEST_F(RestoreScreen, SessionThatCannotBeReopened_IsAWarningAndTheProgramIsNotConnected) {
    int sessionLost = 0;
    OperationScreen::SetSessionLostHandler([&] { ++sessionLost; });
    ModalAnswerer boxes;
    boxes.Plan({"cmdOK", "cmdOK", "cmdOK"});
    // While the result is shown, the administrator's password changes elsewhere.
    boxes.beforeClick = [&](const SeenBox& box) {
        if (box.line2 == RestoreText::kRestoreStopped) db.run(kSystem, {"ALTER USER SYSTEM IDENTIFIED BY other"});
    };
    WithRestoreScreen([&](frmRestore& screen) { FillAndRun(screen, dumpFile, "SCOTT", "wrong"); });
    EXPECT_EQ(boxes.Lines2(),
              (QStringList{RestoreQuestion("SCOTT"), RestoreText::kRestoreStopped, OperationText::kReopenFailed}));
    EXPECT_EQ(gOraDatabase, nullptr);
    EXPECT_EQ(gOraSession, nullptr);
    EXPECT_EQ(sessionLost, 1);
    OperationScreen::SetSessionLostHandler({});
}

// ---- The choosers, the user proposal and the keys ---------------------------------------------------

TEST_F(RestoreScreen, CancelledChoosers_EmptyTheirBoxAndKeepTheUser) {
    ModalAnswerer boxes;
    WithRestoreScreen([&](frmRestore& screen) {
        TypeInto(Child<QLineEdit>(screen, "txtDMPFile"), dumpFile);
        TypeUser(screen, "OTHER");
        for (const char* button : {"cmdDMPPath", "cmdExeImport"}) {
            QString title;
            boxes.Next("frmDialogBox", [&](QWidget* chooser) {
                title = chooser->windowTitle();
                QTest::mouseClick(chooser->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
            });
            QTest::mouseClick(Child<QPushButton>(screen, button), Qt::LeftButton);
            EXPECT_EQ(title, QString::fromUtf8(std::string(button) == "cmdDMPPath" ? "DMPファイル" : "EXEファイル"));
        }
        EXPECT_EQ(Child<QLineEdit>(screen, "txtDMPFile")->text(), "");
        EXPECT_EQ(Child<QLineEdit>(screen, "txtImport")->text(), "");
        EXPECT_EQ(Child<QComboBox>(screen, "cboToUser")->currentText(), "OTHER");
    });
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(RestoreScreen, TypingADumpName_ProposesItsUser_EnterMovesOnAndFieldsSelectAllOnFocus) {
    WithRestoreScreen([&](frmRestore& screen) {
        auto* dump = Child<QLineEdit>(screen, "txtDMPFile");
        auto* user = Child<QComboBox>(screen, "cboToUser");
        TypeInto(dump, dumps + "/plain.dmp");
        TypeUser(screen, "KEEP");
        TypeInto(dump, dumps + "/ADAMS@TESTDB_1.DMP");
        EXPECT_EQ(user->currentText(), "ADAMS");
        TypeInto(dump, dumps + "/nothing-here.dmp");
        EXPECT_EQ(user->currentText(), "ADAMS");

        // Enter acts as Tab in the input fields (a focused button still answers Enter itself).
        const auto focusName = [user] {
            QWidget* focus = QApplication::focusWidget();
            return focus && focus->parent() == user ? QString("cboToUser") : focus ? focus->objectName() : QString();
        };
        const auto pressEnter = [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            return focusName();
        };
        dump->setFocus();
        EXPECT_EQ(pressEnter(), "cmdDMPPath");
        user->setFocus();
        EXPECT_EQ(pressEnter(), "txtPassword");
        EXPECT_EQ(pressEnter(), "txtImport");
        EXPECT_EQ(pressEnter(), "cmdExeImport");
        EXPECT_TRUE(screen.isVisible());

        // The tab order of the inputs and buttons.
        EXPECT_EQ(TabOrder(screen, "txtDMPFile"), (QStringList{"txtDMPFile", "cmdDMPPath", "cboToUser", "txtPassword", "txtImport",
                                      "cmdExeImport", "cmdGo", "cmdCancel"}));

        auto* password = Child<QLineEdit>(screen, "txtPassword");
        password->setText("secret");
        Child<QPushButton>(screen, "cmdGo")->setFocus();
        QTest::mouseClick(password, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(password->selectedText(), "secret");
    });
}

TEST_F(RestoreScreen, Form_HasItsCaptionsPlacesFontsAndHiddenPanel) {
    WithRestoreScreen([&](frmRestore& screen) {
        EXPECT_EQ(screen.windowTitle(), QString::fromUtf8("復元"));
        EXPECT_EQ(screen.size(), screen.minimumSize());
        EXPECT_EQ(screen.size(), screen.maximumSize());
        EXPECT_EQ(Child<QWidget>(screen, "Frame1")->pos(), QPoint(6, 46));
        auto* panel = Child<QWidget>(screen, "fraMessage");
        EXPECT_EQ(panel->geometry(), QRect(6, 220, 351, 204));
        EXPECT_GE(panel->y(), screen.height()) << "the step panel waits below the visible area";

        const struct {
            const char* name;
            const char* text;
            int top;
        } captions[] = {
            {"cmdGo", "実行", -1}, {"cmdCancel", "終了", -1}, {"Label4", " 復元 設定 ", -1},
            {"Label1", "ﾀﾞﾝﾌﾟﾌｧｲﾙ：", -1}, {"Label3", "対象ﾕｰｻﾞｰ：", -1}, {"Label5", "ﾊﾟｽﾜｰﾄﾞ：", -1},
            {"Label2", " Import 設定 ", -1}, {"Label6", "使用ﾂｰﾙ：", -1}, {"cmdDMPPath", "参照", -1},
            {"cmdExeImport", "参照", -1},
            {"lblMessage_0", "１ Oracleの準備", 18}, {"lblTitle_0", "２ ユーザーの情報取得", 33},
            {"lblMessage_1", "システム権限の取得", 47}, {"lblMessage_2", "ロールの取得", 62},
            {"lblMessage_3", "テーブルスペース名、          一時テーブルスペース名の取得", 77},
            {"lblMessage_4", "３ ユーザの削除（時間が掛かります）", 106}, {"lblTitle_1", "４ ユーザの作成", 121},
            {"lblMessage_5", "ユーザの作成", 136}, {"lblMessage_6", "システム権限の付加", 150},
            {"lblMessage_7", "ロールの付加", 165}, {"lblMessage_8", "５ DMPインポート", 180},
        };
        for (const auto& c : captions) {
            QWidget* w = Child<QWidget>(screen, c.name);
            ASSERT_NE(w, nullptr);
            const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                          : qobject_cast<QPushButton*>(w)->text();
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
            if (c.top < 0) continue;
            auto* label = qobject_cast<QLabel*>(w);
            EXPECT_EQ(w->y(), c.top) << c.name;
            EXPECT_EQ(w->x(), QString(c.name).contains(QRegularExpression("_[1235-7]$")) &&
                                      QString(c.name).startsWith("lblMessage") ? 68 : 9) << c.name;
            EXPECT_TRUE(label->font().families().contains("IPAMincho")) << c.name;
            EXPECT_TRUE(label->font().bold()) << c.name;
            EXPECT_FALSE(label->autoFillBackground()) << c.name;
        }
        EXPECT_TRUE(Child<QLabel>(screen, "lblMessage_3")->wordWrap());
        EXPECT_EQ(Child<QLabel>(screen, "lblMessage_3")->size(), QSize(223, 28));
        EXPECT_EQ(Child<QLabel>(screen, "Label1")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        EXPECT_TRUE(Child<QLabel>(screen, "Label1")->font().families().contains("IPAGothic"));
        EXPECT_TRUE(Child<QLabel>(screen, "Label4")->font().bold());
        EXPECT_EQ(Child<QLineEdit>(screen, "txtPassword")->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(Child<QComboBox>(screen, "cboToUser")->isEditable());
    });
}

}  // namespace
