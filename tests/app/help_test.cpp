#include "HelpActions.h"
#include "ModalAnswerer.h"
#include "Msg_Warning.h"
#include "RaisedError.h"
#include "TempDir.h"
#include "WindowHelpers.h"
#include "basInformationRetrieval.h"
#include "basMain.h"
#include "basRelateExecute.h"
#include "frmAbout.h"
#include "frmMain.h"
#include "frmRoll.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs step; the warnings it shows are answered with OK and their two lines returned.
QStringList WarningDuring(const std::function<void()>& step) {
    ModalAnswerer boxes;
    step();
    QStringList lines;
    for (const SeenBox& box : boxes.seen) lines << box.line1 << box.line2;
    return lines;
}

// A stand-in for the desktop's opener, first on PATH: it records its arguments and exits with
// the status given. present=false leaves PATH with no opener at all.
class FakeOpener {
public:
    explicit FakeOpener(int exitCode, bool present = true) : oldPath_(qgetenv("PATH")) {
        if (present) {
            const QString script = QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\nexit %2\n")
                                       .arg(dir_.file("calls.txt")).arg(exitCode);
            WriteFile(dir_.file("bin/xdg-open"), script.toUtf8());
            QFile::setPermissions(dir_.file("bin/xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            QDir(dir_.path()).mkdir("bin");
        }
        qputenv("PATH", (present ? dir_.file("bin") + ":" + QString::fromLocal8Bit(oldPath_) : dir_.file("bin")).toLocal8Bit());
    }
    ~FakeOpener() { qputenv("PATH", oldPath_); }
    QStringList calls() const {
        return QString::fromUtf8(ReadFile(dir_.file("calls.txt"))).split('\n', Qt::SkipEmptyParts);
    }

private:
    TempDir dir_;
    QByteArray oldPath_;
};

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TEST(HelpAction, MissingReadMe_WarnsNotFoundAndCallsNoOpener) {
    FakeOpener opener(0);
    TempDir app;
    EXPECT_EQ(WarningDuring([&] { HelpAction(app.file("ReadMe.txt")); }), QStringList({"", q("ReadMe.txtが見つかりません")}));
    EXPECT_TRUE(opener.calls().isEmpty());
}

TEST(HelpAction, OpenerOutcome_DecidesBetweenSilenceAndCannotOpen) {
    const struct { const char* name; int exitCode; bool present; QStringList warning; } cases[] = {
        {"opened", 0, true, {}},
        {"no program for the file", 4, true, {"", q("ReadMe.txtが開けませんでした")}},
        {"no opener installed", 0, false, {"", q("ReadMe.txtが開けませんでした")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpener opener(c.exitCode, c.present);
        TempDir app;
        const QString readMe = WriteFile(app.file("ReadMe.txt"), "guide");
        EXPECT_EQ(WarningDuring([&] { HelpAction(readMe); }), c.warning);
        if (c.present) {
            EXPECT_EQ(opener.calls(), QStringList({readMe}));
        }
    }
}

TEST(HelpAction, MenuEntryLooksBesideTheProgram_TheBuildHasItsReadMeThere) {
    FakeOpener opener(0);
    frmMain window;
    window.show();
    // The tests' own folder holds no ReadMe.txt; the programs' folder does.
    EXPECT_EQ(WarningDuring([&] { window.menuAction("mnuEditUse")->trigger(); }),
              QStringList({"", q("ReadMe.txtが見つかりません")}));
    EXPECT_EQ(ReadMeFolderFor(VELMORA_BIN_DIR), VELMORA_BIN_DIR);
    EXPECT_EQ(ReadFile(VELMORA_BIN_DIR "/ReadMe.txt"), ReadFile(VELMORA_SOURCE_DIR "/ReadMe.txt"));
}

TEST(RelateExecute, RaisesWithItsSourceAndHandsTheRealSpellingToTheOpener) {
    FakeOpener opener(0);
    TempDir app;
    WriteFile(app.file("readme.TXT"), "guide");
    RelateExecute(app.file("ReadMe.txt"));
    EXPECT_EQ(opener.calls(), QStringList({app.file("readme.TXT")}));

    try {
        RelateExecute(app.file("Missing.txt"));
        FAIL() << "no error raised";
    } catch (const RaisedError& e) {
        EXPECT_EQ(e.number(), kProgramError);
        EXPECT_EQ(e.source(), "RelateExecute");
        EXPECT_EQ(e.description(), q("Missing.txtが見つかりません"));
    }
}

TEST(StringExecute, FailingOpenerRaisesWithTheText) {
    FakeOpener opener(3);
    try {
        StringExecute("mailto:someone@example.org");
        FAIL() << "no error raised";
    } catch (const RaisedError& e) {
        EXPECT_EQ(e.number(), kProgramError);
        EXPECT_EQ(e.source(), "StringExecute");
        EXPECT_EQ(e.description(), q("mailto:someone@example.orgが実行出来ませんでした"));
    }
    EXPECT_EQ(opener.calls(), QStringList({"mailto:someone@example.org"}));
}

TEST(ReadMeFolder, BesideTheProgramElseTheInstalledDataFolder) {
    TempDir root;
    QDir(root.path()).mkpath("build/bin");
    QDir(root.path()).mkpath("usr/bin");
    WriteFile(root.file("build/bin/ReadMe.txt"), "x");
    WriteFile(root.file("usr/share/velmora/ReadMe.txt"), "x");
    EXPECT_EQ(ReadMeFolderFor(root.file("build/bin")), root.file("build/bin"));
    EXPECT_EQ(ReadMeFolderFor(root.file("usr/bin")), root.file("usr/share/velmora"));
    // Nowhere: the program's folder, so the warning names the missing file.
    EXPECT_EQ(ReadMeFolderFor(root.file("build")), root.file("build"));
}

TEST(VersionScreen, OpensFromTheMenuWithTitleVersionMessageAndTheMainWindowsIcon) {
    gVersion = VersionText();
    frmMain window;
    window.show();
    QStringList seen;
    QImage icon;
    QStringList rollLines;
    ModalAnswerer modal;
    modal.Next("frmAbout", [&](QWidget* about) {
        seen << about->windowTitle() << about->findChild<QLabel*>("lblTitle")->text()
             << about->findChild<QLabel*>("lblVersion")->text() << about->findChild<QLabel*>("lblMessage")->text();
        icon = about->findChild<QLabel*>("picIcon")->pixmap().toImage();
        EXPECT_FALSE(about->windowIcon().isNull());
        QTest::mouseClick(about->findChild<QLabel*>("picIcon"), Qt::LeftButton);  // returns once the roll closed
        about->findChild<QPushButton*>("cmdOK")->click();
    });
    modal.Next("frmRoll", [&](QWidget* roll) {
        rollLines = static_cast<frmRoll*>(roll)->lines();
        QTest::mouseClick(roll, Qt::LeftButton);
    });
    window.menuAction("mnuEditVer")->trigger();
    EXPECT_EQ(modal.PendingActions(), 0u);

    EXPECT_EQ(seen, QStringList({q("ﾊﾞｰｼﾞｮﾝ情報"), "Velmora", "Ver 2.1.2",
                                 q("データベースを過去の状態に戻したい時には、ユーザを削除、ユーザ作成、過去のDMPの"
                                   "インポートという手順が必要ですが、面倒臭い!という事で、この作業を自動で行って"
                                   "くれるのが「復元」機能です。")}));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon, window.windowIcon().pixmap(icon.size()).toImage());
    ASSERT_EQ(rollLines.size(), 57);
    EXPECT_EQ(rollLines[40], kTestCredit);  // under テスト: the credit the version action sets
    EXPECT_EQ(rollLines[8], kDefaultCreditName);
}

TEST(VersionScreen, CreditIndexOutsideZeroToFour_IsABoundsError) {
    frmAbout about;
    frmRoll roll;
    for (int index : {-1, 5}) {
        try {
            about.setTanto(index, "x");
            ADD_FAILURE() << "frmAbout accepted " << index;
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.number(), kErrSubscriptOutOfRange);
        }
        EXPECT_THROW(roll.setTanto(index, "x"), RaisedError);
    }
    EXPECT_NO_THROW(about.setTanto(0, "x"));
    EXPECT_NO_THROW(roll.setTanto(4, "x"));
}

TEST(VersionScreen, ContactFieldsHandTheirTextToTheOpener_FailuresAreShown) {
    frmAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    auto* address = about.findChild<QLineEdit*>("Text_0");
    auto* mail = about.findChild<QLineEdit*>("Text_1");
    {
        FakeOpener opener(0);
        mail->setFocus(Qt::TabFocusReason);
        address->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(address->selectedText(), kContactAddress);
        // The focus coming back to the window opens nothing again.
        mail->setFocus(Qt::ActiveWindowFocusReason);
        EXPECT_EQ(opener.calls(), QStringList({"mailto:" + kContactMail, kContactAddress}));
    }
    FakeOpener failing(4);
    about.findChild<QPushButton*>("cmdOK")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(WarningDuring([&] { mail->setFocus(Qt::TabFocusReason); }),
              QStringList({"", "mailto:" + kContactMail + q("が実行出来ませんでした")}));
    about.reject();
}

TEST(StaffRoll, LinesInOrderWithDefaultCreditsAndTheMachineName) {
    CreditTexts tanto;
    tanto[3] = "Tester";
    const QStringList gap(5, QString());
    QStringList expected{q("■■ Velmora Ver9.8.7■■")};
    const QStringList sections[] = {
        {q("★★ 発案 ★★"), "", kDefaultCreditName},        {q("★★ デザイン ★★"), "", kDefaultCreditName},
        {q("★★ コーディング ★★"), "", kDefaultCreditName}, {q("★★ 効果音 ★★"), "", "host-1"},
        {q("★★ テスト ★★"), "", "Tester"},                  {q("★★ デバッグ ★★"), "", kDefaultCreditName},
        {q("★★ 製作・著作権 ★★"), "", kProducerName},
    };
    for (const QStringList& section : sections) expected << gap << section;
    EXPECT_EQ(StaffRollLines(tanto, "host-1", "9.8.7"), expected);
}

class StaffRollWindow : public ::testing::Test {
protected:
    void SetUp() override {
        roll.setTanto(2, "Coder");
        roll.show();
        // The test is the clock: every tick is one call.
        ASSERT_TRUE(roll.Timer1()->isActive());
        EXPECT_EQ(roll.Timer1()->interval(), 20);
        roll.Timer1()->stop();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
        canvas = roll.findChild<QLabel*>("picStaffRoll");
    }
    frmRoll roll;
    QLabel* canvas = nullptr;
};

TEST_F(StaffRollWindow, CanvasStartsBelowTheVisibleArea_AndRisesTwoPixelsPerTick) {
    const QRect screen = roll.screen()->geometry();
    ASSERT_GT(roll.frameGeometry().height(), roll.height());  // the platform draws a frame
    EXPECT_EQ(roll.frameGeometry().size(), QSize(screen.width() * 2 / 3, screen.height() * 2 / 3));
    EXPECT_EQ(canvas->size(), QSize(screen.width() / 2, TwipsToPixels(25000)));
    EXPECT_EQ(canvas->x(), (roll.frameGeometry().width() - canvas->width()) / 2);
    EXPECT_EQ(canvas->y(), roll.frameGeometry().height());
    EXPECT_EQ(roll.lines().value(24), "Coder");
    EXPECT_EQ(roll.lines().value(32), GetMachineName());

    const int start = canvas->y();
    for (int i = 0; i < 50; ++i) roll.Timer1Tick();
    EXPECT_EQ(canvas->y(), start - 100);  // 100 pixels a second at 20 ms a tick
    EXPECT_TRUE(roll.isVisible());
}

TEST_F(StaffRollWindow, ClosesItselfOnceTheCanvasHasLeftTheTopEdge) {
    const int moves = (canvas->y() + canvas->height() + 1) / 2;  // ticks while any of it is below the top
    for (int i = 0; i < moves; ++i) roll.Timer1Tick();
    EXPECT_LE(canvas->y() + canvas->height(), 0);
    EXPECT_GT(canvas->y() + canvas->height(), -2);
    EXPECT_TRUE(roll.isVisible());
    roll.Timer1Tick();
    EXPECT_FALSE(roll.isVisible());
}

TEST_F(StaffRollWindow, AClickAnywhereClosesIt) {
    for (int i = 0; i < 400; ++i) roll.Timer1Tick();  // the canvas is in view now
    ASSERT_GT(canvas->y() + canvas->height(), 0);
    QTest::mouseClick(&roll, Qt::LeftButton, {}, canvas->geometry().center());
    EXPECT_FALSE(roll.isVisible());
}
