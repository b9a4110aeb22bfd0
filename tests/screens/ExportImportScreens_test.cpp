// The export and import screens driven as a person would, on a local test database with the real
// utilities: open them from the main window's menu, fill them, run them, answer their boxes.
#include "frmExport.h"
#include "frmImport.h"

#include "MenuActions.h"
#include "ModalAnswerer.h"
#include "SettingKeys.h"
#include "TempDir.h"
#include "TestDatabase.h"
#include "TransferLogic.h"
#include "basIniControl.h"
#include "basOraCommon.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Rows = std::vector<std::vector<std::string>>;
const std::string kSystem = "SYSTEM/manager";
const QString kBin = QStringLiteral(VELMORA_BIN_DIR);

template <class T>
T* Child(QWidget& screen, const char* name) {
    return ChildOf<T>(screen, QString::fromLatin1(name));
}

QLineEdit* Edit(QWidget& screen, const char* name) {
    if (auto* combo = screen.findChild<QComboBox*>(QString::fromLatin1(name))) return combo->lineEdit();
    return Child<QLineEdit>(screen, name);
}

void Click(QWidget& screen, const char* button) {
    QTest::mouseClick(Child<QPushButton>(screen, button), Qt::LeftButton);
}

// A utility that fails the way a real one does: a line of output, exit status 1.
QString FailingTool(const QString& folder, const QString& name) {
    const QString path = WriteFile(folder + "/" + name, "#!/bin/sh\necho \"" + name.toUtf8() + "-00000: terminated unsuccessfully\"\nexit 1\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

class TransferScreens : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppPath(appDir.path());
        dumps = appDir.path() + "/dumps";
        QDir().mkpath(dumps);
        db.createScott();
        gHostString = "TESTDB";
        gUserName = "SYSTEM";
        gPassword = "manager";
        OraOpen();
        window.showConnectedState(gHostString);
        InstallMenuActions(window);
    }
    void TearDown() override {
        OraClose();
        SetAppPath(QString());
    }

    // Opens a screen from its menu entry and runs the script while it is the active modal window.
    template <class Screen>
    void FromMenu(const char* action, const std::function<void(Screen&)>& script) {
        Screen& screen = Screen::instance();
        EXPECT_TRUE(WhileModal(screen, [&] { window.menuAction(action)->trigger(); }, [&] { script(screen); }))
            << action << " did not open its screen";
        EXPECT_FALSE(screen.isVisible());
    }
    void WithExport(const std::function<void(frmExport&)>& script) { FromMenu<frmExport>("mnuEditExport", script); }
    void WithImport(const std::function<void(frmImport&)>& script) { FromMenu<frmImport>("mnuEditImport", script); }

    Rows Table(const std::string& logon, const std::string& table) {
        return db.rows(logon, "select * from " + table + " order by 1");
    }
    QStringList Settings(const char* section, const QStringList& keys) {
        QStringList values;
        for (const QString& key : keys) values << IniRead(SettingsFileName(), section, key);
        return values;
    }
    QStringList ExportSettings() { return Settings("Export", {"EXE", "DMP", "USER"}); }
    QStringList ImportSettings() { return Settings("Import", {"EXE", "DMP", "FromUser", "ToUser"}); }
    QStringList FilesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    // SCOTT's schema exported by the utility itself, as a fixture for the import.
    QString ExportedScott() {
        const QString file = dumps + "/SCOTT@TESTDB_20240101120000.DMP";
        QProcess exp;
        exp.setStandardOutputFile(QProcess::nullDevice());
        exp.start(kBin + "/exp", {"system/manager@TESTDB", "owner=SCOTT", "file=" + file, "log=" + dumps + "/EXP.log"});
        EXPECT_TRUE(exp.waitForFinished(120000));
        EXPECT_EQ(exp.exitCode(), 0) << "export of the fixture failed";
        return file;
    }

    TempDir appDir;
    TestDatabase db;
    frmMain window;
    QString dumps;
};

// ---- Export -------------------------------------------------------------------------------------

TEST_F(TransferScreens, Export_WritesDumpAndLogIntoTheNamedFolder_TypedWithOrWithoutItsFinalSlash) {
    const struct {
        const char* folder;  // below the application folder
        const char* typedFolder;
        QString tool;
    } runs[] = {
        {"without", "without", kBin + "/exp"},
        // The tool named in another letter case passes the checks and runs as the file on disk.
        {"with", "with/", kBin + "/EXP"},
    };
    for (const auto& run : runs) {
        const QString folder = appDir.path() + "/" + run.folder;
        QDir().mkpath(folder);
        const QString typedFolder = appDir.path() + "/" + run.typedFolder;
        ModalAnswerer boxes;
        QString toolLine;
        WithExport([&](frmExport& screen) {
            auto* user = Child<QComboBox>(screen, "cboUser");
            user->setCurrentIndex(user->findText("SCOTT"));
            TypeInto(Edit(screen, "txtExport"), "  " + run.tool);
            TypeInto(Edit(screen, "txtDMPPath"), typedFolder + " ");
            Click(screen, "cmdGo");
            toolLine = Child<QLabel>(screen, "lblToolOutput")->text();
            EXPECT_GE(Child<QGroupBox>(screen, "fraMessage")->y(), screen.height()) << "the panel is out of view again";
        });
        ASSERT_EQ(boxes.seen.size(), 2u) << run.folder;
        EXPECT_EQ(boxes.seen[0].kind, "Msg_YesNo");
        EXPECT_EQ(boxes.seen[0].line2, QString::fromUtf8("ﾕｰｻﾞｰ[ SCOTT ]をｴｸｽﾎﾟｰﾄしますか？"));
        EXPECT_EQ(boxes.seen[1].line2, QString::fromUtf8("ｴｸｽﾎﾟｰﾄが終了しました"));
        EXPECT_TRUE(boxes.seen[1].blue);
        const QStringList files = FilesIn(folder);
        ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
        EXPECT_TRUE(files.filter(QRegularExpression("^EXP_SCOTT@TESTDB_\\d{14}\\.log$")).size() == 1) << run.folder;
        EXPECT_TRUE(files.filter(QRegularExpression("^SCOTT@TESTDB_\\d{14}\\.DMP$")).size() == 1) << run.folder;
        EXPECT_TRUE(FilesIn(appDir.path()).filter(".DMP").isEmpty()) << "nothing lands in the parent folder";
        EXPECT_FALSE(toolLine.isEmpty()) << "the utility's latest line is shown on the panel";
        EXPECT_EQ(ExportSettings(), (QStringList{run.tool, typedFolder, "SCOTT"}));
        EXPECT_NE(gOraDatabase, nullptr);
    }
}

TEST_F(TransferScreens, Export_RefusedInputs_ShowTheirMessageAndMoveTheFocus) {
    const QString tool = kBin + "/exp";
    const QString file = WriteFile(dumps + "/a-file", "x");
    const struct {
        QString user, tool, folder, message;
        const char* focus;
    } cases[] = {
        {" ", tool, dumps, CheckText::kNoUser, "cboUser"},
        {"SCOTT", "  ", dumps, CheckText::kNoTool, "txtExport"},
        {"SCOTT", kBin + "/nothing", dumps, CheckText::kBadTool, "txtExport"},
        {"SCOTT", kBin, dumps, CheckText::kBadTool, "txtExport"},  // a folder is no tool
        {"SCOTT", tool, "", ExportText::kNoFolder, "txtDMPPath"},
        {"SCOTT", tool, dumps + "/missing", ExportText::kFolderMissing, "txtDMPPath"},
        {"SCOTT", tool, file, ExportText::kFolderMissing, "txtDMPPath"},
    };
    const std::shared_ptr<OraDatabase> session = gOraDatabase;
    ModalAnswerer boxes;
    WithExport([&](frmExport& screen) {
        for (const auto& c : cases) {
            boxes.seen.clear();
            TypeInto(Edit(screen, "cboUser"), c.user);
            TypeInto(Edit(screen, "txtExport"), c.tool);
            TypeInto(Edit(screen, "txtDMPPath"), c.folder);
            Click(screen, "cmdGo");
            EXPECT_EQ(boxes.Lines2(), QStringList{c.message}) << c.focus;
            EXPECT_EQ(FocusedControlName(screen), c.focus) << c.message.toStdString();
        }
    });
    EXPECT_EQ(gOraDatabase, session);
    EXPECT_TRUE(FilesIn(dumps).filter(".DMP").isEmpty());
}

TEST_F(TransferScreens, Export_FailingToolOrAnswerNo_WritesNoSettingsAndSaysSo) {
    WriteSettings({{SettingKeys::kExportExe, "before"}, {SettingKeys::kExportDmp, "before"}});
    const QString badTool = FailingTool(appDir.path(), "exp");
    const std::shared_ptr<OraDatabase> session = gOraDatabase;
    ModalAnswerer boxes;
    boxes.Plan({"cmdCancel", "cmdOK", "cmdOK"});
    WithExport([&](frmExport& screen) {
        TypeInto(Edit(screen, "cboUser"), "SCOTT");
        TypeInto(Edit(screen, "txtExport"), kBin + "/exp");
        TypeInto(Edit(screen, "txtDMPPath"), dumps);
        Click(screen, "cmdGo");  // answered no
        EXPECT_EQ(gOraDatabase, session) << "answering no leaves the session as it was";
        TypeInto(Edit(screen, "txtExport"), badTool);
        Click(screen, "cmdGo");
    });
    EXPECT_EQ(boxes.Lines2(), (QStringList{ExportQuestion("SCOTT"), ExportQuestion("SCOTT"), ExportText::kFailed}));
    EXPECT_FALSE(boxes.seen.back().blue);
    EXPECT_TRUE(boxes.seen.back().cause.startsWith("exp-00000: terminated unsuccessfully\nログ: " + dumps + "/EXP_SCOTT@"))
        << boxes.seen.back().cause.toStdString();
    EXPECT_TRUE(FilesIn(dumps).filter(".DMP").isEmpty());
    EXPECT_EQ(ExportSettings(), (QStringList{"before", "before", ""}));
    EXPECT_NE(gOraDatabase, nullptr);
}

TEST_F(TransferScreens, Export_Opening_PresetsRememberedInputs_UserOnlyWhenListed) {
    for (const char* remembered : {"SCOTT", "scott", "GONE"}) {
        WriteSettings({{SettingKeys::kExportExe, kBin + "/exp"}, {SettingKeys::kExportDmp, dumps},
                       {SettingKeys::kExportUser, remembered}});
        WithExport([&](frmExport& screen) {
            EXPECT_EQ(Child<QComboBox>(screen, "cboUser")->currentText(), remembered == std::string("SCOTT") ? "SCOTT" : "");
            EXPECT_GE(Child<QComboBox>(screen, "cboUser")->findText("SYSTEM"), 0);
            EXPECT_EQ(Edit(screen, "txtExport")->text(), kBin + "/exp");
            EXPECT_EQ(Edit(screen, "txtDMPPath")->text(), dumps);
            EXPECT_EQ(FocusedControlName(screen), "cboUser");
        });
    }
}

TEST_F(TransferScreens, Export_CancelledChoosers_EmptyTheirBoxes_EnterMovesOn) {
    ModalAnswerer boxes;
    WithExport([&](frmExport& screen) {
        TypeInto(Edit(screen, "txtExport"), kBin + "/exp");
        TypeInto(Edit(screen, "txtDMPPath"), dumps);
        for (const auto& [button, title] : {std::pair{"cmdExeExport", "EXEファイル"}, std::pair{"cmdDMPPath", "フォルダ選択"}}) {
            QString shown;
            boxes.Next("frmDialogBox", [&](QWidget* chooser) {
                shown = chooser->windowTitle();
                QTest::mouseClick(chooser->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
            });
            Click(screen, button);
            EXPECT_EQ(shown, QString::fromUtf8(title));
        }
        EXPECT_EQ(Edit(screen, "txtExport")->text(), "");
        EXPECT_EQ(Edit(screen, "txtDMPPath")->text(), "");

        // Enter acts as Tab and runs nothing (the window is active again once the chooser is gone).
        screen.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        Edit(screen, "cboUser")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(FocusedControlName(screen), "txtExport");
    });
    EXPECT_TRUE(boxes.seen.empty());
}

// ---- Import -------------------------------------------------------------------------------------

TEST_F(TransferScreens, Import_IntoAnotherUser_GivesItTheSourceRows_RemembersInputs) {
    const QString dump = ExportedScott();
    db.createUser("ADAMS", "pw");
    ModalAnswerer boxes;
    QString toolLine;
    WithImport([&](frmImport& screen) {
        // Typed in lower case: the checks accept it and the run uses the file as it is spelled on disk.
        const QString typed = dumps + "/scott@testdb_20240101120000.dmp";
        TypeInto(Edit(screen, "txtDMPFile"), typed);
        EXPECT_EQ(Edit(screen, "txtFromUser")->text(), "scott");  // proposed with the name's letter case
        TypeInto(Edit(screen, "txtFromUser"), "scott");
        EXPECT_EQ(Edit(screen, "txtFromUser")->text(), "SCOTT");  // typed letters shown upper-case
        auto* to = Child<QComboBox>(screen, "cboToUser");
        to->setCurrentIndex(to->findText("ADAMS"));
        TypeInto(Edit(screen, "txtImport"), kBin + "/imp");
        Click(screen, "cmdGo");
        toolLine = Child<QLabel>(screen, "lblToolOutput")->text();
    });
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].line2, QString::fromUtf8("ﾕｰｻﾞｰ[ ADAMS ]にｲﾝﾎﾟｰﾄしますか？"));
    EXPECT_EQ(boxes.seen[1].line2, QString::fromUtf8("ｲﾝﾎﾟｰﾄが終了しました"));
    EXPECT_TRUE(boxes.seen[1].blue);
    EXPECT_EQ(boxes.seen[1].cause, "");
    EXPECT_EQ(Table("ADAMS/pw", "DEPT"), Table("SCOTT/tiger", "DEPT"));
    EXPECT_EQ(Table("ADAMS/pw", "EMP"), Table("SCOTT/tiger", "EMP"));
    EXPECT_EQ(FilesIn(dumps).filter(QRegularExpression("^IMP_SCOTT@TESTDB_\\d{14}\\.log$")).size(), 1);
    EXPECT_FALSE(toolLine.isEmpty());
    EXPECT_EQ(ImportSettings(),
              (QStringList{kBin + "/imp", dumps + "/scott@testdb_20240101120000.dmp", "SCOTT", "ADAMS"}));
    EXPECT_NE(gOraDatabase, nullptr);
}

// A dump typed without a folder is the file of the current folder; its log goes beside it.
TEST_F(TransferScreens, Import_DumpWithoutAFolder_IsTheFileOfTheCurrentFolder) {
    ExportedScott();
    db.createUser("ADAMS", "pw");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dumps));
    ModalAnswerer boxes;
    WithImport([&](frmImport& screen) {
        TypeInto(Edit(screen, "txtDMPFile"), "SCOTT@TESTDB_20240101120000.DMP");
        TypeInto(Edit(screen, "txtFromUser"), "SCOTT");
        auto* to = Child<QComboBox>(screen, "cboToUser");
        to->setCurrentIndex(to->findText("ADAMS"));
        TypeInto(Edit(screen, "txtImport"), kBin + "/imp");
        Click(screen, "cmdGo");
    });
    QDir::setCurrent(previous);
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[1].line2, QString::fromUtf8("ｲﾝﾎﾟｰﾄが終了しました")) << boxes.seen[1].cause.toStdString();
    EXPECT_EQ(Table("ADAMS/pw", "EMP"), Table("SCOTT/tiger", "EMP"));
    EXPECT_EQ(FilesIn(dumps).filter(QRegularExpression("^IMP_SCOTT@TESTDB_\\d{14}\\.log$")).size(), 1);
}

TEST_F(TransferScreens, Import_RefusedInputs_ShowTheirMessageAndMoveTheFocus) {
    const QString dump = ExportedScott();
    const QString tool = kBin + "/imp";
    const struct {
        QString dump, from, to, tool, message;
        const char* focus;
    } cases[] = {
        {"", "SCOTT", "ADAMS", tool, CheckText::kNoDumpFile, "txtDMPFile"},
        {dumps + "/none.dmp", "SCOTT", "ADAMS", tool, CheckText::kFileNotFound, "txtDMPFile"},
        {dumps, "SCOTT", "ADAMS", tool, CheckText::kFileNotFound, "txtDMPFile"},
        {dumps + "/*.DMP", "SCOTT", "ADAMS", tool, CheckText::kFileNotFound, "txtDMPFile"},
        {dump, " ", "ADAMS", tool, ImportText::kNoSourceUser, "txtFromUser"},
        {dump, "SCOTT", "", tool, CheckText::kNoUser, "cboToUser"},
        {dump, "SCOTT", "ADAMS", "", CheckText::kNoTool, "txtImport"},
        {dump, "SCOTT", "ADAMS", kBin + "/nothing", CheckText::kBadTool, "txtImport"},
    };
    const std::shared_ptr<OraDatabase> session = gOraDatabase;
    ModalAnswerer boxes;
    WithImport([&](frmImport& screen) {
        for (const auto& c : cases) {
            boxes.seen.clear();
            TypeInto(Edit(screen, "txtDMPFile"), c.dump);
            TypeInto(Edit(screen, "txtFromUser"), c.from);
            TypeInto(Edit(screen, "cboToUser"), c.to);
            TypeInto(Edit(screen, "txtImport"), c.tool);
            Click(screen, "cmdGo");
            EXPECT_EQ(boxes.Lines2(), QStringList{c.message}) << c.focus;
            EXPECT_EQ(FocusedControlName(screen), c.focus) << c.message.toStdString();
        }
    });
    EXPECT_EQ(gOraDatabase, session);
}

TEST_F(TransferScreens, Import_FailedRuns_SayWhyUnderTheMessage_AndChangeNoSettings) {
    const QString dump = ExportedScott();
    db.createUser("ADAMS", "pw");
    QByteArray bytes = ReadFile(dump);
    const QString truncated = WriteFile(dumps + "/SCOTT@TESTDB_truncated.DMP", bytes.left(bytes.size() / 2));
    const QString notADump = WriteFile(dumps + "/SCOTT@TESTDB_text.DMP", "just some text\n");
    const QString badTool = FailingTool(appDir.path(), "imp");
    const QString notExecutable = WriteFile(appDir.path() + "/imp.sh", "#!/bin/sh\nexit 0\n");
    const QString dumpLog = "\nログ: " + dumps + "/IMP_";
    WriteSettings({{SettingKeys::kImportExe, "before"}, {SettingKeys::kImportFromUser, "BEFORE"}});
    // The cause is the utility's own error line, then the log file; "" for no failure box.
    const struct {
        const char* name;
        QString dump, from, tool, answer, outcome, cause, log;
    } runs[] = {
        {"answered no", dump, "SCOTT", kBin + "/imp", "cmdCancel", "", "", ""},
        {"damaged dump", truncated, "SCOTT", kBin + "/imp", "cmdOK", ImportText::kFailed,
         "IMP-00009: abnormal end of export file", dumpLog},
        {"not a dump", notADump, "SCOTT", kBin + "/imp", "cmdOK", ImportText::kFailed,
         "IMP-00010: not a valid export file, header failed verification", dumpLog},
        {"owner mismatch", dump, "ADAMS", kBin + "/imp", "cmdOK", ImportText::kFailed,
         "IMP-00034: Warning: FromUser \"ADAMS\" not found in export file", dumpLog},
        {"failing tool", dump, "SCOTT", badTool, "cmdOK", ImportText::kFailed, "imp-00000: terminated unsuccessfully",
         dumpLog},
        {"exits 0 without importing", dump, "SCOTT", "/bin/true", "cmdOK", ImportText::kFailed,
         "true が何も出力せずに終了しました (終了コード 0)", dumpLog},
        {"cannot start", dump, "SCOTT", notExecutable, "cmdOK", ImportText::kFailed, "imp.sh を起動できません: ",
         dumpLog},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        ModalAnswerer boxes;
        boxes.Plan({run.answer});
        WithImport([&](frmImport& screen) {
            TypeInto(Edit(screen, "txtDMPFile"), run.dump);
            TypeInto(Edit(screen, "txtFromUser"), run.from);
            TypeInto(Edit(screen, "cboToUser"), "ADAMS");
            TypeInto(Edit(screen, "txtImport"), run.tool);
            Click(screen, "cmdGo");
        });
        QStringList expected{ImportQuestion("ADAMS")};
        if (!run.outcome.isEmpty()) expected << run.outcome;
        EXPECT_EQ(boxes.Lines2(), expected);
        if (!run.outcome.isEmpty()) {
            const QString cause = boxes.seen.back().cause;
            EXPECT_FALSE(boxes.seen.back().blue);
            EXPECT_TRUE(cause.startsWith(run.cause)) << cause.toStdString();
            EXPECT_TRUE(cause.contains(run.log)) << cause.toStdString();
        }
        EXPECT_EQ(ImportSettings(), (QStringList{"before", "", "BEFORE", ""}));
        EXPECT_TRUE(db.rows("ADAMS/pw", "select TABLE_NAME from user_tables").empty());
        EXPECT_NE(gOraDatabase, nullptr);
    }
}

TEST_F(TransferScreens, Import_Opening_RememberedSourceUserWinsAndTargetStaysEmpty) {
    const struct {
        const char* rememberedFrom;  // nullptr: no key
        const char* shown;
    } cases[] = {{"OTHER", "OTHER"}, {nullptr, ""}};
    for (const auto& c : cases) {
        QFile::remove(SettingsFileName());
        WriteSettings({{SettingKeys::kImportExe, kBin + "/imp"}, {SettingKeys::kImportDmp, dumps + "/SCOTT@TESTDB_1.DMP"},
                       {SettingKeys::kImportToUser, "SYSTEM"}});
        if (c.rememberedFrom) WriteSetting(SettingKeys::kImportFromUser, c.rememberedFrom);
        WithImport([&](frmImport& screen) {
            EXPECT_EQ(Edit(screen, "txtFromUser")->text(), c.shown);
            EXPECT_EQ(Edit(screen, "txtDMPFile")->text(), dumps + "/SCOTT@TESTDB_1.DMP");
            EXPECT_EQ(Edit(screen, "txtImport")->text(), kBin + "/imp");
            EXPECT_EQ(Child<QComboBox>(screen, "cboToUser")->currentText(), "");
            EXPECT_GE(Child<QComboBox>(screen, "cboToUser")->findText("SCOTT"), 0);
            EXPECT_EQ(FocusedControlName(screen), "txtDMPFile");
        });
    }
}

TEST_F(TransferScreens, Import_SourceUserFromTheDumpName_TypedUpperCase_PastedAsIs_ChoosersCancelled) {
    ModalAnswerer boxes;
    WithImport([&](frmImport& screen) {
        QLineEdit* dump = Edit(screen, "txtDMPFile");
        QLineEdit* from = Edit(screen, "txtFromUser");
        const struct {
            const char* path;
            const char* from;
        } proposals[] = {
            {"/d/ADAMS@TESTDB_1.DMP", "ADAMS"}, {"/d/A@B@TESTDB.DMP", "A@B"}, {"/d/plain.dmp", "A@B"},
            {"/d/@TESTDB.DMP", "A@B"},          {"/x@y/plain.dmp", "A@B"},
        };
        // Set at once, as the chooser does (typing proposes at every key, from every text on the way).
        for (const auto& p : proposals) {
            dump->setText(p.path);
            EXPECT_EQ(from->text(), p.from) << p.path;
        }
        TypeInto(from, "ab_c1z");
        EXPECT_EQ(from->text(), "AB_C1Z");
        QApplication::clipboard()->setText("pasted");
        from->selectAll();
        QTest::keyClick(from, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(from->text(), "pasted");

        for (const char* button : {"cmdDMPPath", "cmdExeImport"}) {
            QString title;
            boxes.Next("frmDialogBox", [&](QWidget* chooser) {
                title = chooser->windowTitle();
                QTest::mouseClick(chooser->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
            });
            Click(screen, button);
            EXPECT_EQ(title, QString::fromUtf8(std::string(button) == "cmdDMPPath" ? "DMPファイル" : "EXEファイル"));
        }
        EXPECT_EQ(dump->text(), "");
        EXPECT_EQ(Edit(screen, "txtImport")->text(), "");
        EXPECT_EQ(from->text(), "pasted");
    });
    EXPECT_TRUE(boxes.seen.empty());
}

// ---- Both forms ---------------------------------------------------------------------------------

TEST_F(TransferScreens, Forms_HaveTheirCaptionsPlacesTabOrderAndHiddenPanel) {
    const auto checkForm = [&](QWidget& screen, const QString& title, QSize size, const QStringList& order,
                               const QStringList& frames) {
        EXPECT_EQ(screen.windowTitle(), title);
        EXPECT_EQ(screen.size(), size);
        EXPECT_EQ(screen.minimumSize(), screen.maximumSize());
        EXPECT_EQ(Child<QWidget>(screen, "Frame1")->pos(), QPoint(6, 46));
        if (frames.contains("Frame2")) {
            EXPECT_EQ(Child<QWidget>(screen, "Frame2")->pos(), QPoint(6, 152));
        }
        EXPECT_EQ(Child<QWidget>(screen, "fraMessage")->pos(), QPoint(6, 240));
        EXPECT_EQ(TabOrder(screen, order.first()), order);
        auto* running = Child<QLabel>(screen, "Label5");
        EXPECT_EQ(running->text(), QString::fromUtf8("実行中．．．"));
        EXPECT_EQ(running->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_TRUE(running->font().bold());
        EXPECT_EQ(running->font().pointSizeF(), 12);
        EXPECT_EQ(Child<QLabel>(screen, "Label3")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        EXPECT_TRUE(Child<QLabel>(screen, "Label3")->font().families().contains("IPAGothic"));
        EXPECT_TRUE(Child<QLabel>(screen, "Label4")->font().bold());
        EXPECT_FALSE(Child<QLabel>(screen, "Label3")->font().bold());
    };
    const auto texts = [](QWidget& screen) {
        QStringList all;
        for (const char* name : {"cmdGo", "cmdCancel", "Label1", "Label2", "Label3", "Label4", "Label6"}) {
            QWidget* w = screen.findChild<QWidget*>(name);
            if (auto* label = qobject_cast<QLabel*>(w)) all << label->text();
            if (auto* button = qobject_cast<QPushButton*>(w)) all << button->text();
        }
        return all;
    };
    WithExport([&](frmExport& screen) {
        checkForm(screen, QString::fromUtf8("ｴｸｽﾎﾟｰﾄ"), QSize(362, 202),
                  {"cboUser", "txtExport", "cmdExeExport", "txtDMPPath", "cmdDMPPath", "cmdGo", "cmdCancel"},
                  {"Frame2"});
        EXPECT_EQ(texts(screen), QString::fromUtf8("実行|終了|管理ﾌｫﾙﾀﾞ：| DMP 設定 |対象ﾕｰｻﾞｰ：| Export 設定 |使用ﾂｰﾙ：").split('|'));
        EXPECT_TRUE(Child<QLabel>(screen, "Label2")->font().bold());
    });
    WithImport([&](frmImport& screen) {
        checkForm(screen, QString::fromUtf8("ｲﾝﾎﾟｰﾄ"), QSize(362, 186),
                  {"txtDMPFile", "cmdDMPPath", "txtFromUser", "cboToUser", "txtImport", "cmdExeImport", "cmdGo",
                   "cmdCancel"},
                  {});
        EXPECT_EQ(texts(screen), QString::fromUtf8("実行|終了|ﾀﾞﾝﾌﾟﾌｧｲﾙ：|⇒|対象ﾕｰｻﾞｰ：| Import 設定 |使用ﾂｰﾙ：").split('|'));
    });
}

TEST_F(TransferScreens, SessionThatCannotBeReopened_LeavesTheMainWindowNotConnected) {
    ModalAnswerer boxes;
    boxes.beforeClick = [&](const SeenBox& box) {
        if (box.line2 == ExportText::kDone) db.run(kSystem, {"ALTER USER SYSTEM IDENTIFIED BY other"});
    };
    WithExport([&](frmExport& screen) {
        TypeInto(Edit(screen, "cboUser"), "SCOTT");
        TypeInto(Edit(screen, "txtExport"), kBin + "/exp");
        TypeInto(Edit(screen, "txtDMPPath"), dumps);
        Click(screen, "cmdGo");
    });
    EXPECT_EQ(boxes.Lines2(), (QStringList{ExportQuestion("SCOTT"), ExportText::kDone, OperationText::kReopenFailed}));
    EXPECT_EQ(boxes.seen[1].cause, "");
    EXPECT_EQ(boxes.seen[2].cause, "ORA-01017: invalid username/password; logon denied");
    EXPECT_EQ(gOraDatabase, nullptr);
    EXPECT_EQ(window.findChild<QLabel*>("lblSession")->text(), kNotConnectedCaption);
    EXPECT_FALSE(window.findChild<QMenu*>("mnuEditR")->menuAction()->isEnabled());
}

}  // namespace
