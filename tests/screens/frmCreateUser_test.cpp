// The create-similar-user screen driven as a person would, on a local test database: pick the
// reference user, type the passwords and the new user, run it and answer its message boxes.
#include "frmCreateUser.h"

#include "LoggedInFixture.h"
#include "ModalAnswerer.h"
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
#include <set>

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::set<std::string>;
const std::string kSystem = "SYSTEM/manager";
const QColor kBlue(0, 0, 255);

void WithCreateUserScreen(const std::function<void(frmCreateUser&)>& script) {
    WithScreen(frmCreateUser::instance(), ShowCreateUserScreen, script);
}

// Which step labels are lit: "m<index>" for lblMessage, "t<index>" for lblTitle.
QString LitLabels(frmCreateUser& screen) {
    QStringList lit;
    for (int i = 0; i < kCreateUserStepLabelCount; ++i)
        if (ChildOf<QLabel>(screen, QString("lblMessage_%1").arg(i))->palette().color(QPalette::WindowText) == kBlue)
            lit << QString("m%1").arg(i);
    for (int i = 0; i < 2; ++i)
        if (ChildOf<QLabel>(screen, QString("lblTitle_%1").arg(i))->palette().color(QPalette::WindowText) == kBlue)
            lit << QString("t%1").arg(i);
    return lit.join('+');
}

class CreateUserScreen : public LoggedInFixture {
protected:
    void SetUp() override {
        LoggedInFixture::SetUp();
        // SCOTT: its own tablespaces, two roles, plain privileges and one granted through a package.
        db.run(kSystem, {"CREATE USER SCOTT IDENTIFIED BY tiger DEFAULT TABLESPACE SYSAUX TEMPORARY TABLESPACE TEMP",
                         "GRANT CONNECT TO SCOTT", "GRANT RESOURCE TO SCOTT", "GRANT CREATE VIEW TO SCOTT",
                         "GRANT ENQUEUE ANY QUEUE TO SCOTT"});
        db.run("SCOTT/tiger", {"CREATE TABLE DEPT (DEPTNO NUMBER PRIMARY KEY, DNAME VARCHAR2(14))",
                               "INSERT INTO DEPT VALUES (10, 'ACCOUNTING')"});
        db.createUser("ADAMS", "adams");
        LogIn();
    }

    Texts Column(const std::string& query) {
        Texts values;
        for (const auto& row : db.rows(kSystem, query)) values.insert(row.at(0));
        return values;
    }
    // What a similar user takes over from its model.
    struct Grants {
        Texts privileges, roles;
        Rows tablespaces;
        bool operator==(const Grants&) const = default;
    };
    Grants GrantsOf(const std::string& user) {
        return {Column("select PRIVILEGE from dba_sys_privs where GRANTEE = '" + user + "'"),
                Column("select GRANTED_ROLE from dba_role_privs where GRANTEE = '" + user + "'"),
                db.rows(kSystem, "select DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE from dba_users where USERNAME = '" +
                                     user + "'")};
    }
    Rows ScottsRows() { return db.rows("SCOTT/tiger", "select * from DEPT"); }
    QStringList Settings() {
        return {IniRead(SettingsFileName(), "CreateUser", "FROMUSER"),
                IniRead(SettingsFileName(), "CreateUser", "Password")};
    }

    // Types the inputs as a person would; the new user is set as a paste that keeps its letter case.
    void Fill(frmCreateUser& screen, const QString& from, const QString& fromPassword, const QString& to,
              const QString& toPassword) {
        TypeInto(ChildOf<QComboBox>(screen, "cboFromUser")->lineEdit(), from);
        TypeInto(ChildOf<QLineEdit>(screen, "txtPassword_0"), fromPassword);
        ChildOf<QLineEdit>(screen, "txtToUser")->setText(to);
        TypeInto(ChildOf<QLineEdit>(screen, "txtPassword_1"), toPassword);
    }
    void FillAndRun(frmCreateUser& screen, const QString& from, const QString& fromPassword, const QString& to,
                    const QString& toPassword) {
        Fill(screen, from, fromPassword, to, toPassword);
        QTest::mouseClick(ChildOf<QPushButton>(screen, "cmdGo"), Qt::LeftButton);
    }
};

// ---- The whole run ----------------------------------------------------------------------------

TEST_F(CreateUserScreen, NewUser_LogsOnWithTheReferencePrivilegesRolesAndTablespaces_StepsLitInOrder) {
    const Grants scott = GrantsOf("SCOTT");
    ASSERT_TRUE(scott.privileges.count("ENQUEUE ANY QUEUE"));
    ModalAnswerer boxes;
    QStringList steps;
    QString litAfterRun;
    WithCreateUserScreen([&](frmCreateUser& screen) {
        auto connection = QObject::connect(&screen, &frmCreateUser::StepDisplayed,
                                           [&](int) { steps << LitLabels(screen); });
        auto* from = ChildOf<QComboBox>(screen, "cboFromUser");
        from->setCurrentIndex(from->findText("SCOTT"));  // picked from the list
        TypeInto(ChildOf<QLineEdit>(screen, "txtPassword_0"), " tiger ");
        TypeInto(ChildOf<QLineEdit>(screen, "txtToUser"), "newuser");
        TypeInto(ChildOf<QLineEdit>(screen, "txtPassword_1"), "pw");
        QTest::mouseClick(ChildOf<QPushButton>(screen, "cmdGo"), Qt::LeftButton);
        QObject::disconnect(connection);
        litAfterRun = LitLabels(screen);
        EXPECT_EQ(ChildOf<QLineEdit>(screen, "txtPassword_0")->text(), "tiger");
        EXPECT_EQ(ChildOf<QLineEdit>(screen, "txtToUser")->text(), "NEWUSER");
        EXPECT_GE(ChildOf<QGroupBox>(screen, "fraMessage")->y(), screen.height());
        EXPECT_EQ(screen.StepCounter(), 0);
    });

    EXPECT_EQ(boxes.Lines2(), (QStringList{CreateUserQuestion("NEWUSER"), CreateUserDone("NEWUSER")}));
    EXPECT_TRUE(boxes.seen[1].blue);
    EXPECT_EQ(boxes.seen[1].cause, "");
    EXPECT_EQ(steps, (QStringList{"m0", "m1+t0", "m2+t0", "m3+t0", "m4+t1", "m5+t1", "m6+t1"}));
    EXPECT_EQ(litAfterRun, "m6+t1") << "the panel keeps its colours after the run";

    EXPECT_NO_THROW(db.logon("NEWUSER/pw"));
    EXPECT_EQ(GrantsOf("NEWUSER"), scott);
    EXPECT_EQ(ScottsRows(), (Rows{{"10", "ACCOUNTING"}}));
    EXPECT_EQ(Settings(), (QStringList{"SCOTT", PasswordChange("SET", "tiger")}));
    EXPECT_NE(gOraDatabase, nullptr) << "the shared session is open again";
}

TEST_F(CreateUserScreen, ClicksDuringARun_StartNothing_AndASecondRunStartsFromTheFirstStep) {
    ModalAnswerer boxes;
    int questionsDuringRun = 0;
    QList<int> secondRunSteps;
    WithCreateUserScreen([&](frmCreateUser& screen) {
        auto clicker = QObject::connect(&screen, &frmCreateUser::StepDisplayed, [&](int step) {
            if (step != 3) return;
            const size_t seen = boxes.seen.size();
            QTest::mouseClick(ChildOf<QPushButton>(screen, "cmdGo"), Qt::LeftButton);
            QTest::mouseClick(ChildOf<QPushButton>(screen, "cmdCancel"), Qt::LeftButton);
            QTest::keyClick(&screen, Qt::Key_Escape);
            questionsDuringRun += int(boxes.seen.size() - seen);
            EXPECT_TRUE(screen.isVisible());
        });
        FillAndRun(screen, "SCOTT", "tiger", "FIRST", "pw");
        QObject::disconnect(clicker);
        auto recorder = QObject::connect(&screen, &frmCreateUser::StepDisplayed,
                                         [&](int step) { secondRunSteps << step; });
        FillAndRun(screen, "SCOTT", "tiger", "SECOND", "pw");
        QObject::disconnect(recorder);
    });
    EXPECT_EQ(questionsDuringRun, 0);
    EXPECT_EQ(boxes.Lines2(), (QStringList{CreateUserQuestion("FIRST"), CreateUserDone("FIRST"),
                                           CreateUserQuestion("SECOND"), CreateUserDone("SECOND")}));
    EXPECT_EQ(secondRunSteps, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(UserExists("FIRST") && UserExists("SECOND"));
}

// ---- Refusals and failures ---------------------------------------------------------------------

TEST_F(CreateUserScreen, RefusedInputs_ShowTheirMessageMoveTheFocusAndSendNothing) {
    const std::shared_ptr<OraDatabase> session = gOraDatabase;
    using namespace CreateUserText;
    struct Case {
        QString from, fromPassword, to, toPassword, message;
        const char* focus;
    };
    const Case cases[] = {
        {"", "tiger", "NEWUSER", "pw", kNoFromUser, "cboFromUser"},
        {"   ", "tiger", "NEWUSER", "pw", kNoFromUser, "cboFromUser"},
        {"SCOTT", "  ", "NEWUSER", "pw", kNoPassword, "txtPassword_0"},
        {"SCOTT", "tiger", " ", "pw", kNoToUser, "txtToUser"},
        {"SCOTT", "tiger", "NEWUSER", "", kNoPassword, "txtPassword_1"},
        {"", "", "", "", kNoFromUser, "cboFromUser"},  // the first failure only
        // The reference user's own name would drop it: refused in every spelling of that user.
        {"SCOTT", "tiger", "SCOTT", "pw", kSameUser, "txtToUser"},
        {" SCOTT ", "tiger", " scott ", "pw", kSameUser, "txtToUser"},
        {"scott", "tiger", "Scott", "pw", kSameUser, "txtToUser"},
    };
    ModalAnswerer boxes;
    WithCreateUserScreen([&](frmCreateUser& screen) {
        for (const Case& c : cases) {
            boxes.seen.clear();
            FillAndRun(screen, c.from, c.fromPassword, c.to, c.toPassword);
            const std::string label = (c.from + "/" + c.to + ": " + c.message).toStdString();
            EXPECT_EQ(boxes.Lines2(), QStringList{c.message}) << label;
            EXPECT_EQ(FocusedControlName(screen), c.focus) << label;
        }
    });
    EXPECT_EQ(gOraDatabase, session) << "the shared session was never closed";
    EXPECT_EQ(ScottsRows(), (Rows{{"10", "ACCOUNTING"}}));
    EXPECT_EQ(GrantsOf("SCOTT").privileges.count("CREATE VIEW"), 1u);
    EXPECT_EQ(Settings(), (QStringList{"", ""}));
}

TEST_F(CreateUserScreen, FailedClone_ShowsTheFailureMessageAndKeepsTheSettings) {
    IniWrite(SettingsFileName(), "CreateUser", "FROMUSER", "ADAMS");
    IniWrite(SettingsFileName(), "CreateUser", "Password", PasswordChange("SET", "adams"));
    const QStringList settings = Settings();
    const Grants adams = GrantsOf("ADAMS");
    struct Case {
        QString from, fromPassword, to, cause;  // the cause shown under the message
    };
    const Case cases[] = {
        // the reference user's logon is refused
        {"SCOTT", "wrong", "NEWUSER", "Ｏｒａｃｌｅへの接続に失敗\nORA-01017: invalid username/password; logon denied"},
        // a lower-case name matches no dictionary row
        {"scott", "tiger", "NEWUSER", "テーブルスペース名、一時テーブルスペース名の取得に失敗\nOIP-04098: there is no current row"},
        // the new user exists already
        {"SCOTT", "tiger", "ADAMS", "ユーザ ADAMS の作成に失敗\nORA-01920: user name 'ADAMS' conflicts with another user or role name"},
        // no simple name: nothing is built from it
        {"SCOTT", "tiger", "NEW USER", "Ｏｒａｃｌｅへの接続に失敗"},
    };
    ModalAnswerer boxes;
    WithCreateUserScreen([&](frmCreateUser& screen) {
        for (const Case& c : cases) {
            boxes.seen.clear();
            FillAndRun(screen, c.from, c.fromPassword, c.to, "pw");
            ASSERT_EQ(boxes.seen.size(), 2u) << c.from.toStdString();
            EXPECT_EQ(boxes.seen[1].line2, CreateUserText::kFailed) << c.from.toStdString();
            EXPECT_FALSE(boxes.seen[1].blue);
            EXPECT_EQ(boxes.seen[1].cause, c.cause);
            EXPECT_GE(ChildOf<QGroupBox>(screen, "fraMessage")->y(), screen.height());
            EXPECT_NE(gOraDatabase, nullptr);
            // The inputs stay as they were for a second try.
            EXPECT_EQ(ChildOf<QLineEdit>(screen, "txtToUser")->text(), c.to);
        }
    });
    EXPECT_FALSE(UserExists("NEWUSER"));
    EXPECT_FALSE(UserExists("NEW"));
    EXPECT_EQ(GrantsOf("ADAMS"), adams);
    EXPECT_EQ(Settings(), settings);
}

// ---- Loading, keys and the form ----------------------------------------------------------------

TEST_F(CreateUserScreen, RememberedReferenceUser_AndItsPasswordAreFilledInOnlyWhenListed) {
    const struct {
        const char* remembered;
        const char* user;
        const char* password;
    } cases[] = {{"SCOTT", "SCOTT", "tiger"}, {"scott", "", ""}, {"GONE", "", ""}};
    for (const auto& c : cases) {
        IniWrite(SettingsFileName(), "CreateUser", "FROMUSER", c.remembered);
        IniWrite(SettingsFileName(), "CreateUser", "Password", PasswordChange("SET", "tiger"));
        WithCreateUserScreen([&](frmCreateUser& screen) {
            EXPECT_EQ(ChildOf<QComboBox>(screen, "cboFromUser")->currentText(), c.user) << c.remembered;
            EXPECT_EQ(ChildOf<QLineEdit>(screen, "txtPassword_0")->text(), c.password) << c.remembered;
            EXPECT_EQ(ChildOf<QLineEdit>(screen, "txtToUser")->text(), "");
            EXPECT_EQ(ChildOf<QLineEdit>(screen, "txtPassword_1")->text(), "");
            EXPECT_GE(ChildOf<QComboBox>(screen, "cboFromUser")->findText("ADAMS"), 0);
            EXPECT_EQ(FocusedControlName(screen), "cboFromUser");
            // Inputs of this opening do not survive into the next one.
            TypeInto(ChildOf<QLineEdit>(screen, "txtToUser"), "LEFTOVER");
        });
    }
}

TEST_F(CreateUserScreen, Keys_UpperCaseTheNewUser_EnterMovesOn_FieldsSelectAllOnFocus) {
    WithCreateUserScreen([&](frmCreateUser& screen) {
        auto* toUser = ChildOf<QLineEdit>(screen, "txtToUser");
        TypeInto(toUser, "abcdefghijklmnopqrstuvwxyz_09$#Z");
        EXPECT_EQ(toUser->text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ_09$#Z");

        const auto pressEnter = [&] {
            QTest::keyClick(screen.focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            return FocusedControlName(screen);
        };
        ChildOf<QComboBox>(screen, "cboFromUser")->setFocus();
        QStringList order{FocusedControlName(screen)};
        for (int i = 0; i < 4; ++i) order << pressEnter();
        EXPECT_EQ(order, (QStringList{"cboFromUser", "txtPassword_0", "txtToUser", "txtPassword_1", "cmdGo"}));
        QTest::keyClick(screen.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(FocusedControlName(screen), "cmdCancel");
        EXPECT_TRUE(screen.isVisible());

        for (const char* name : {"txtPassword_0", "txtToUser", "txtPassword_1"}) {
            auto* field = ChildOf<QLineEdit>(screen, name);
            field->setText("SELECTED");
            ChildOf<QPushButton>(screen, "cmdGo")->setFocus();
            QTest::mouseClick(field, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(field->selectedText(), "SELECTED") << name;
        }
    });
}

TEST_F(CreateUserScreen, Form_HasItsCaptionsPlacesAndHiddenPanel) {
    WithCreateUserScreen([&](frmCreateUser& screen) {
        EXPECT_EQ(screen.windowTitle(), QString::fromUtf8("ﾕｰｻﾞｰ類似作成"));
        EXPECT_EQ(screen.size(), QSize(362, 186));
        EXPECT_EQ(screen.size(), screen.maximumSize());
        EXPECT_EQ(ChildOf<QWidget>(screen, "Frame1")->pos(), QPoint(6, 46));
        EXPECT_EQ(ChildOf<QWidget>(screen, "fraMessage")->pos(), QPoint(6, 220));
        const struct {
            const char* name;
            const char* text;
        } captions[] = {
            {"cmdGo", "実行"}, {"cmdCancel", "終了"}, {"Label4", " 類似作成 設定 "}, {"Label3", "参照元ﾕｰｻﾞｰ："},
            {"Label1", "ﾊﾟｽﾜｰﾄﾞ："}, {"Label2", "新規ﾕｰｻﾞｰ："}, {"Label5", "ﾊﾟｽﾜｰﾄﾞ："},
            {"lblMessage_0", "１ Oracleの準備"}, {"lblTitle_0", "２ 参照元ユーザーの情報取得"},
            {"lblMessage_1", "システム権限の取得"}, {"lblMessage_2", "ロールの取得"},
            {"lblMessage_3", "テーブルスペース名、          一時テーブルスペース名の取得"},
            {"lblTitle_1", "３ ユーザの作成"}, {"lblMessage_4", "ユーザの作成"},
            {"lblMessage_5", "システム権限の付加"}, {"lblMessage_6", "ロールの付加"},
        };
        for (const auto& c : captions) {
            QWidget* w = ChildOf<QWidget>(screen, c.name);
            ASSERT_NE(w, nullptr);
            const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                          : qobject_cast<QPushButton*>(w)->text();
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
        }
        // Every label stands inside its frame and shows its whole text.
        for (QLabel* label : screen.findChildren<QLabel*>()) {
            if (label->wordWrap()) continue;
            EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry())) << label->objectName().toStdString();
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
        }
        EXPECT_EQ(ChildOf<QLabel>(screen, "Label3")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        for (const char* name : {"txtPassword_0", "txtPassword_1"})
            EXPECT_EQ(ChildOf<QLineEdit>(screen, name)->echoMode(), QLineEdit::Password) << name;
        EXPECT_EQ(ChildOf<QLineEdit>(screen, "txtToUser")->echoMode(), QLineEdit::Normal);
        EXPECT_TRUE(ChildOf<QComboBox>(screen, "cboFromUser")->isEditable());
    });
}

}  // namespace
