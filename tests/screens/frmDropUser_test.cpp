// The drop-user screen driven as a person would, on a local test database: pick the user, run it
// and answer its question and the cascade question.
#include "frmDropUser.h"

#include "LoggedInFixture.h"
#include "ModalAnswerer.h"
#include "SessionHolder.h"
#include "UserScreensLogic.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kBin = QStringLiteral(VELMORA_BIN_DIR);

void WithDropUserScreen(const std::function<void(frmDropUser&)>& script) {
    WithScreen(frmDropUser::instance(), ShowDropUserScreen, script);
}

QString CascadeLine1(const QString& user) { return "ﾕｰｻﾞｰ[ " + user + " ]がｵﾌﾞｼﾞｪｸﾄをまだ所有しています"; }

class DropUserScreen : public LoggedInFixture {
protected:
    void SetUp() override {
        LoggedInFixture::SetUp();
        db.createUser("ADAMS", "adams");  // owns nothing
        db.createUser("SCOTT", "tiger");
        db.run("SCOTT/tiger", {"CREATE TABLE DEPT (DEPTNO NUMBER)", "INSERT INTO DEPT VALUES (10)"});
        LogIn();
    }

    QString RememberedUser() { return IniRead(SettingsFileName(), "DropUser", "USER"); }
    void Run(frmDropUser& screen, const QString& user) {
        TypeInto(ChildOf<QComboBox>(screen, "cboToUser")->lineEdit(), user);
        QTest::mouseClick(ChildOf<QPushButton>(screen, "cmdGo"), Qt::LeftButton);
    }
};

TEST_F(DropUserScreen, UserWithoutObjects_IsDroppedAfterOneQuestion_AndIsNotPreselectedNextTime) {
    ModalAnswerer boxes;
    WithDropUserScreen([&](frmDropUser& screen) {
        auto* list = ChildOf<QComboBox>(screen, "cboToUser");
        const int listed = list->count();
        Run(screen, "  ADAMS ");
        EXPECT_EQ(list->currentText(), "ADAMS");
        EXPECT_EQ(list->count(), listed) << "the list is not refilled after a drop";
        EXPECT_GE(ChildOf<QGroupBox>(screen, "fraMessage")->y(), screen.height());
    });
    EXPECT_EQ(boxes.Lines2(), (QStringList{DropUserQuestion("ADAMS"), DropUserDone("ADAMS")}));
    EXPECT_TRUE(boxes.seen[1].blue);
    EXPECT_FALSE(UserExists("ADAMS"));
    EXPECT_EQ(RememberedUser(), "ADAMS");
    EXPECT_NE(gOraDatabase, nullptr);

    WithDropUserScreen([&](frmDropUser& screen) {
        EXPECT_EQ(ChildOf<QComboBox>(screen, "cboToUser")->currentText(), "");
        EXPECT_EQ(ChildOf<QComboBox>(screen, "cboToUser")->findText("ADAMS"), -1);
    });
}

TEST_F(DropUserScreen, UserWithObjects_IsDroppedAfterTheCascadeQuestion) {
    ModalAnswerer boxes;
    WithDropUserScreen([&](frmDropUser& screen) { Run(screen, "SCOTT"); });
    EXPECT_EQ(boxes.Lines2(), (QStringList{DropUserQuestion("SCOTT"),
                                           "(CASCADEｵﾌﾟｼｮﾝを使って)ﾕｰｻﾞｰ[ SCOTT ]とｵﾌﾞｼﾞｪｸﾄをともに削除してもいいですか？",
                                           DropUserDone("SCOTT")}));
    EXPECT_EQ(boxes.seen[1].line1, CascadeLine1("SCOTT"));
    EXPECT_FALSE(UserExists("SCOTT"));
    EXPECT_EQ(RememberedUser(), "SCOTT");
}

TEST_F(DropUserScreen, AnsweringNo_KeepsTheUserAtEitherQuestion) {
    IniWrite(SettingsFileName(), "DropUser", "USER", "ADAMS");
    const struct {
        QStringList answers;
        QStringList lines2;
    } cases[] = {
        {{"cmdCancel"}, {DropUserQuestion("SCOTT")}},
        {{"cmdOK", "cmdCancel", "cmdOK"},
         {DropUserQuestion("SCOTT"), "(CASCADEｵﾌﾟｼｮﾝを使って)ﾕｰｻﾞｰ[ SCOTT ]とｵﾌﾞｼﾞｪｸﾄをともに削除してもいいですか？",
          DropUserFailed("SCOTT")}},
    };
    for (const auto& c : cases) {
        ModalAnswerer boxes;
        boxes.Plan(c.answers);
        WithDropUserScreen([&](frmDropUser& screen) {
            EXPECT_EQ(ChildOf<QComboBox>(screen, "cboToUser")->currentText(), "ADAMS") << "the remembered user";
            Run(screen, "SCOTT");
        });
        EXPECT_EQ(boxes.Lines2(), c.lines2);
        EXPECT_EQ(db.rows("SCOTT/tiger", "select * from DEPT"), (std::vector<std::vector<std::string>>{{"10"}}));
        EXPECT_EQ(RememberedUser(), "ADAMS");
        EXPECT_NE(gOraDatabase, nullptr);
    }
}

// The engine refuses these drops; the screen says so and the list can still be used.
TEST_F(DropUserScreen, RefusedDrops_EndInTheFailureMessage_AndTheListStaysUsable) {
    // The program is logged in as an administrator of its own.
    db.createUser("OPERATOR", "op", {"DBA"});
    LogIn("OPERATOR", "op");
    SessionHolder other(kBin + "/localdb", "TESTDB", "SCOTT/tiger");
    ASSERT_TRUE(other.ready());
    // Each refusal names its cause under the message.
    const std::pair<QString, QString> refused[] = {
        {"SYS", "ORA-28014: cannot drop administrative users"},  // built-in accounts
        {"SYSTEM", "ORA-28014: cannot drop administrative users"},
        {"OPERATOR", "ORA-01940: cannot drop a user that is currently connected"},  // the program's own login
        {"SCOTT", "ORA-01940: cannot drop a user that is currently connected"},     // connected elsewhere
        {"NOBODY", "ORA-01918: user 'NOBODY' does not exist"},
    };
    ModalAnswerer boxes;
    WithDropUserScreen([&](frmDropUser& screen) {
        for (const auto& [user, cause] : refused) {
            boxes.seen.clear();
            boxes.Plan({"cmdOK", "cmdOK", "cmdOK"});  // yes to both questions
            Run(screen, user);
            ASSERT_EQ(boxes.seen.size(), 3u) << user.toStdString();
            EXPECT_EQ(boxes.seen[1].line1, CascadeLine1(user));
            EXPECT_EQ(boxes.seen[2].line2, DropUserFailed(user));
            EXPECT_FALSE(boxes.seen[2].blue);
            EXPECT_EQ(boxes.seen[2].cause, cause);
            EXPECT_NE(gOraDatabase, nullptr);
        }
        boxes.seen.clear();
        auto* list = ChildOf<QComboBox>(screen, "cboToUser");
        list->setCurrentIndex(list->findText("ADAMS"));
        QTest::mouseClick(ChildOf<QPushButton>(screen, "cmdGo"), Qt::LeftButton);
        EXPECT_EQ(boxes.Lines2(), (QStringList{DropUserQuestion("ADAMS"), DropUserDone("ADAMS")}));
        EXPECT_EQ(boxes.seen[1].cause, "");
    });
    EXPECT_TRUE(UserExists("SYS"));
    EXPECT_TRUE(UserExists("SYSTEM"));
    EXPECT_TRUE(UserExists("OPERATOR"));
    EXPECT_TRUE(UserExists("SCOTT"));
    EXPECT_FALSE(UserExists("ADAMS"));
    EXPECT_EQ(RememberedUser(), "ADAMS");
}

TEST_F(DropUserScreen, EmptyUser_IsAWarningWithTheFocusOnTheList) {
    const std::shared_ptr<OraDatabase> session = gOraDatabase;
    ModalAnswerer boxes;
    WithDropUserScreen([&](frmDropUser& screen) {
        for (const char* typed : {"", "   "}) {
            boxes.seen.clear();
            ChildOf<QPushButton>(screen, "cmdGo")->setFocus();
            Run(screen, typed);
            EXPECT_EQ(boxes.Lines2(), QStringList{DropUserText::kNoUser}) << "'" << typed << "'";
            EXPECT_EQ(FocusedControlName(screen), "cboToUser");
        }
    });
    EXPECT_EQ(gOraDatabase, session);
}

TEST_F(DropUserScreen, Form_HasItsCaptionsPlacesFocusAndHiddenWaitNotice) {
    IniWrite(SettingsFileName(), "DropUser", "USER", "adams");  // names no listed user exactly
    WithDropUserScreen([&](frmDropUser& screen) {
        EXPECT_EQ(screen.windowTitle(), QString::fromUtf8("ﾕｰｻﾞｰ削除"));
        EXPECT_EQ(screen.size(), QSize(362, 103));
        EXPECT_EQ(screen.size(), screen.maximumSize());
        EXPECT_EQ(ChildOf<QWidget>(screen, "Frame1")->pos(), QPoint(6, 46));
        EXPECT_EQ(ChildOf<QWidget>(screen, "fraMessage")->pos(), QPoint(6, 220));
        EXPECT_EQ(ChildOf<QLabel>(screen, "Label4")->text(), QString::fromUtf8(" 削除 設定 "));
        EXPECT_EQ(ChildOf<QLabel>(screen, "Label3")->text(), QString::fromUtf8("対象ﾕｰｻﾞｰ："));
        EXPECT_EQ(ChildOf<QLabel>(screen, "Label6")->text(),
                  QString::fromUtf8("削除には時間が掛かることがあります。暫くお待ちください．．．"));
        auto* notice = ChildOf<QLabel>(screen, "Label6");
        // Two lines, broken after the first sentence.
        const int sentence = notice->fontMetrics().horizontalAdvance(QString::fromUtf8("削除には時間が掛かることがあります。"));
        EXPECT_GE(notice->width(), sentence);
        EXPECT_LT(notice->width(), sentence + notice->fontMetrics().horizontalAdvance(QString::fromUtf8("暫")));
        EXPECT_EQ(ChildOf<QPushButton>(screen, "cmdGo")->text(), QString::fromUtf8("実行"));
        EXPECT_EQ(ChildOf<QPushButton>(screen, "cmdCancel")->text(), QString::fromUtf8("終了"));
        auto* list = ChildOf<QComboBox>(screen, "cboToUser");
        EXPECT_EQ(list->currentText(), "");
        EXPECT_GE(list->findText("ADAMS"), 0);
        EXPECT_EQ(FocusedControlName(screen), "cboToUser");
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(FocusedControlName(screen), "cmdGo");
        EXPECT_TRUE(screen.isVisible());
    });
}

}  // namespace
