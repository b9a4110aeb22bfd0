#include "ConnectActions.h"
#include "ConnectionList.h"
#include "ModalAnswerer.h"
#include "TempDir.h"
#include "TestDatabase.h"
#include "basIniControl.h"
#include "basOraCommon.h"
#include "frmMain.h"
#include "frmSelectConnect.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kTabs10 = QString(10, QChar('\t'));
const QString kFailed = QStringLiteral("接続できませんでした");

// Runs one step of a test; every message box that opens meanwhile is recorded (its two lines, and
// the cause under them when it shows one) and answered with OK.
QList<QStringList> AnsweringWarnings(const std::function<void()>& step) {
    ModalAnswerer boxes;
    step();
    QList<QStringList> seen;
    for (const SeenBox& box : boxes.seen) {
        seen << QStringList{box.line1, box.line2};
        if (!box.cause.isEmpty()) seen.last() << box.cause;
    }
    return seen;
}

class LoginDialog : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppPath(app.path());
        OraClose();
    }
    void TearDown() override {
        if (dialog.isVisible()) AnsweringWarnings([&] { dialog.reject(); });
        OraClose();
        SetAppPath(QString());
    }

    void Open() {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    template <typename T>
    T* Child(const char* name) {
        T* child = dialog.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QLineEdit* User() { return Child<QLineEdit>("txtUser"); }
    QLineEdit* Pass() { return Child<QLineEdit>("txtPass"); }
    QLineEdit* Host() { return Child<QLineEdit>("txtSession"); }
    QListWidget* List() { return Child<QListWidget>("List1"); }
    QCheckBox* Tick() { return Child<QCheckBox>("Check1"); }

    // Typing and ticking without moving the focus, so that leaving the user field happens only
    // where a test means it to.
    static void Type(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    void Fill(const QString& user, const QString& password, const QString& host, bool ticked) {
        Type(User(), user);
        Type(Pass(), password);
        Type(Host(), host);
        if (Tick()->isChecked() != ticked) QTest::keyClick(Tick(), Qt::Key_Space);
    }
    QList<QStringList> ClickConnect() {
        return AnsweringWarnings([&] { QTest::mouseClick(Child<QPushButton>("cmdConnect"), Qt::LeftButton); });
    }
    void ClickRow(int row) {
        QListWidget* list = List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Opens the dialog, logs on and checks that it closed connected.
    void LoginWith(const QString& user, const QString& password, bool ticked) {
        Open();
        Fill(user, password, "TESTDB", ticked);
        ClickConnect();
        ASSERT_FALSE(dialog.isVisible());
        ASSERT_FALSE(dialog.Canceled());
        OraClose();
    }

    QString Stored(const char* section, const char* key) { return IniRead(SettingsFileName(), section, key); }
    void StoreList(const QStringList& entries) {
        IniWrite(SettingsFileName(), "Session", "LIST", entries.join(QChar(1)));
    }
    QStringList Hosts() {
        QStringList hosts;
        for (int i = 0; i < List()->count(); ++i) hosts << List()->item(i)->text();
        return hosts;
    }

    TempDir app;
    TestDatabase db;
    frmSelectConnect& dialog = frmSelectConnect::instance();
};

TEST_F(LoginDialog, Design_PositionsCaptionsFontsAndTabOrder) {
    Open();
    EXPECT_EQ(dialog.windowTitle(), "ﾛｸﾞｲﾝ");
    struct Control {
        const char* name;
        const char* text;
        int left, top, width, height;  // twips
    };
    const Control controls[] = {
        {"Label1", "接続先ﾘｽﾄ：", 135, 240, 1020, 180},     {"List1", nullptr, 1125, 165, 4065, 2040},
        {"Label3", "ﾕｰｻﾞ名：", 405, 2490, 750, 180},        {"txtUser", nullptr, 1125, 2460, 4065, 270},
        {"Label2", "ﾊﾟｽﾜｰﾄﾞ：", 315, 2805, 840, 180},       {"txtPass", nullptr, 1125, 2782, 4065, 270},
        {"Label4", "ﾎｽﾄ文字列：", 135, 3135, 1020, 180},     {"txtSession", nullptr, 1125, 3105, 4065, 270},
        {"Check1", "接続ﾘｽﾄに追加する", 1110, 3465, 4035, 255}, {"cmdConnect", "接続", 1920, 3780, 1410, 465},
        {"cmdCancel", "ｷｬﾝｾﾙ", 3405, 3780, 1410, 465},
    };
    for (const Control& c : controls) {
        QWidget* w = Child<QWidget>(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15)) << c.name;
        EXPECT_TRUE(w->font().families().startsWith("ＭＳ ゴシック")) << c.name;
        if (!c.text) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text(), c.text);
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 128)) << c.name;
        } else {
            EXPECT_EQ(qobject_cast<QAbstractButton*>(w)->text(), c.text);
        }
    }
    EXPECT_EQ(Child<QWidget>("Line1_0")->geometry(), QRect(68 / 15, 2310 / 15, 5288 / 15 - 68 / 15, 1));
    EXPECT_EQ(Child<QWidget>("Line1_1")->geometry().top(), 2325 / 15);
    EXPECT_EQ(Pass()->echoMode(), QLineEdit::Password);
    for (const char* name : {"cmdConnect", "cmdCancel"}) {
        EXPECT_FALSE(Child<QPushButton>(name)->isDefault()) << name;
        EXPECT_FALSE(Child<QPushButton>(name)->autoDefault()) << name;
    }
    // The tab order, starting in the user field.
    QStringList order;
    QWidget* w = User();
    for (int i = 0; i < 7; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) w = w->nextInFocusChain();
        order << w->objectName();
    }
    EXPECT_EQ(order, (QStringList{"txtUser", "txtPass", "txtSession", "Check1", "cmdConnect", "cmdCancel", "List1"}));
}

TEST_F(LoginDialog, NoSettingsFile_SystemUserEmptyFieldsEmptyList) {
    Open();
    EXPECT_TRUE(dialog.Canceled());
    EXPECT_EQ(User()->text(), "SYSTEM");
    EXPECT_EQ(Pass()->text(), "");
    EXPECT_EQ(Host()->text(), "");
    EXPECT_EQ(List()->count(), 0);
    EXPECT_FALSE(Tick()->isChecked());
    EXPECT_EQ(dialog.focusWidget(), User());
}

TEST_F(LoginDialog, SuccessfulLogin_IsRememberedForTheNextOpening) {
    Open();
    Fill(" SYSTEM ", "manager ", "  testdb ", false);
    EXPECT_TRUE(ClickConnect().isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.Canceled());
    EXPECT_EQ(gUserName, "SYSTEM");
    EXPECT_EQ(gPassword, "manager");
    EXPECT_EQ(gHostString, "testdb");
    EXPECT_NE(gOraDatabase, nullptr);  // the shared session stays open
    EXPECT_EQ(Stored("PREV", "User"), "SYSTEM");
    EXPECT_EQ(Stored("PREV", "Pass"), PasswordChange("SET", "manager"));
    EXPECT_NE(Stored("PREV", "Pass"), "manager");
    EXPECT_EQ(Stored("PREV", "Session"), "testdb");
    EXPECT_EQ(Stored("Session", "LIST"), "");
    OraClose();

    Open();
    EXPECT_TRUE(dialog.Canceled());
    EXPECT_EQ(User()->text(), "SYSTEM");
    EXPECT_EQ(Pass()->text(), "manager");
    EXPECT_EQ(Host()->text(), "testdb");
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(LoginDialog, TickedBox_AppendsOneEntry_NotAgainForTheSameLogin_AnotherPasswordAddsOne) {
    const QString foreign = BuildConnectionEntry("ORCL", "SCOTT", "tiger");
    StoreList({foreign});
    const QString system = BuildConnectionEntry("TESTDB", "SYSTEM", "manager");

    LoginWith("SYSTEM", "manager", true);
    EXPECT_EQ(Stored("Session", "LIST"), foreign + QChar(1) + system);
    LoginWith("SYSTEM", "manager", true);
    EXPECT_EQ(Stored("Session", "LIST"), foreign + QChar(1) + system);

    // The same host and user with another password is another entry.
    db.createUser("SCOTT", "tiger");
    LoginWith("SCOTT", "tiger", true);
    db.run("system/manager", {"DROP USER SCOTT CASCADE"});
    db.createUser("SCOTT", "lion");
    LoginWith("SCOTT", "lion", true);
    const QStringList expected{foreign, system, BuildConnectionEntry("TESTDB", "SCOTT", "tiger"),
                               BuildConnectionEntry("TESTDB", "SCOTT", "lion")};
    EXPECT_EQ(Stored("Session", "LIST"), expected.join(QChar(1)));

    // Each row shows its host string and keeps its whole entry.
    Open();
    EXPECT_EQ(Hosts(), (QStringList{"ORCL", "TESTDB", "TESTDB", "TESTDB"}));
    EXPECT_EQ(List()->item(3)->data(frmSelectConnect::kEntryRole).toString(), expected[3]);
}

TEST_F(LoginDialog, ClickingARow_FillsTheThreeFields_RowsWithFewerFieldsFillWhatTheyHave) {
    StoreList({BuildConnectionEntry("ORCL", "SCOTT", "tiger"), "SHORT", "HOST2" + kTabs10 + "USERONLY"});
    Open();
    Tick()->setChecked(true);
    struct Case {
        int row;
        QString user, password, host;
    };
    const Case cases[] = {{0, "SCOTT", "tiger", "ORCL"}, {1, "", "", "SHORT"}, {2, "USERONLY", "", "HOST2"}};
    for (const Case& c : cases) {
        ClickRow(c.row);
        EXPECT_EQ(User()->text(), c.user) << c.row;
        EXPECT_EQ(Pass()->text(), c.password) << c.row;
        EXPECT_EQ(Host()->text(), c.host) << c.row;
    }
    EXPECT_TRUE(Tick()->isChecked());
}

TEST_F(LoginDialog, DeletedRow_ReachesTheFileOnlyWhenTheListIsNextSaved) {
    const QString a = BuildConnectionEntry("ORCL", "SCOTT", "tiger");
    const QString b = BuildConnectionEntry("PROD", "SYSTEM", "secret");
    StoreList({a, b});
    Open();
    QTest::keyClick(List(), Qt::Key_Delete);  // no row selected: nothing happens
    EXPECT_EQ(List()->count(), 2);
    ClickRow(0);
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(Hosts(), QStringList{"PROD"});
    QTest::mouseClick(Child<QPushButton>("cmdCancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Canceled());
    EXPECT_EQ(Stored("Session", "LIST"), a + QChar(1) + b);

    Open();
    EXPECT_EQ(Hosts(), (QStringList{"ORCL", "PROD"}));
    ClickRow(0);
    QTest::keyClick(List(), Qt::Key_Delete);
    Fill("SYSTEM", "manager", "TESTDB", true);
    ClickConnect();
    EXPECT_FALSE(dialog.Canceled());
    EXPECT_EQ(Stored("Session", "LIST"), b + QChar(1) + BuildConnectionEntry("TESTDB", "SYSTEM", "manager"));
}

TEST_F(LoginDialog, FailedLogin_ShowsOneMessageWithTheDatabasesReason_StaysOpen_WritesNothing) {
    struct Case {
        const char* user;
        const char* password;
        const char* host;
        const char* cause;
    };
    const Case cases[] = {
        {"SYSTEM", "wrong", "TESTDB", "ORA-01017: invalid username/password; logon denied"},
        {"SYSTEM", "manager", "NOSUCHDB", "ORA-12154: TNS:could not resolve the connect identifier specified"},
        {"SYSTEM", "", "TESTDB", "ORA-01005: null password given; logon denied"},
        {"SYSTEM", "", "", "ORA-12154: TNS:could not resolve the connect identifier specified"},
    };
    Open();
    for (const Case& c : cases) {
        Fill(c.user, c.password, c.host, true);
        EXPECT_EQ(ClickConnect(), QList<QStringList>{(QStringList{"", kFailed, c.cause})}) << c.password << c.host;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.Canceled());
        EXPECT_EQ(gOraDatabase, nullptr);
        EXPECT_EQ(Pass()->text(), c.password);
    }
    EXPECT_FALSE(QFile::exists(SettingsFileName()));
    // The close box after that leaves the dialog cancelled.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Canceled());
    EXPECT_FALSE(QFile::exists(SettingsFileName()));
}

TEST_F(LoginDialog, LeavingTheUserField_WarnsForAnyUserButSystemAndSys) {
    const std::pair<const char*, bool> cases[] = {
        {"SYSTEM", false}, {"system", false}, {"  sys ", false}, {"SCOTT", true}, {"sysadm", true}, {"", true}};
    Open();
    for (const auto& [name, warns] : cases) {
        // Focus events reach the fields only while the dialog is active; the headless platform
        // has no window manager to give it back after a warning.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        User()->setFocus();
        Type(User(), name);
        const QList<QStringList> seen = AnsweringWarnings([&] { QTest::keyClick(User(), Qt::Key_Tab); });
        if (warns)
            EXPECT_EQ(seen, QList<QStringList>{(QStringList{"SYSTEMユーザ以外を指定すると、",
                                                             "Velmoraの全機能が使えない場合があります"})})
                << name;
        else
            EXPECT_TRUE(seen.isEmpty()) << name;
        EXPECT_EQ(dialog.focusWidget(), Pass()) << name;  // only a warning: the focus moves on
        EXPECT_EQ(User()->text(), name);
    }
}

TEST_F(LoginDialog, Enter_MovesToTheNextControlAndNeverSubmits) {
    Open();
    Fill("SYSTEM", "manager", "TESTDB", false);
    const char* order[] = {"txtPass", "txtSession", "Check1", "cmdConnect", "cmdCancel", "List1", "txtUser"};
    for (const char* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_NE(dialog.focusWidget(), nullptr);
        EXPECT_EQ(dialog.focusWidget()->objectName(), next);
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_TRUE(dialog.Canceled());
    EXPECT_EQ(gOraDatabase, nullptr);
}

TEST_F(LoginDialog, HostField_SelectsAllOnFocus_TrimmedOnLeaving) {
    Open();
    Type(Host(), "  TESTDB  ");
    // A click would put the cursor where it lands; the field selects its whole text instead.
    QTest::mouseClick(Host(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_EQ(dialog.focusWidget(), Host());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Host()->selectedText() == "  TESTDB  "; }));
    QTest::keyClick(Host(), Qt::Key_Tab);
    EXPECT_EQ(Host()->text(), "TESTDB");
}

TEST(ConnectActions, LoginActionGivesTheHostOnlyAfterAConnect_CloseSessionIsHarmlessTwice) {
    TempDir app;
    TestDatabase db;
    SetAppPath(app.path());
    ModalAnswerer modals;

    modals.Next("frmSelectConnect", [](QWidget* login) {
        QTest::mouseClick(login->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(LoginAction(), std::nullopt);
    EXPECT_EQ(gOraDatabase, nullptr);

    modals.Next("frmSelectConnect", [](QWidget* login) {
        login->findChild<QLineEdit*>("txtPass")->setText("manager");
        login->findChild<QLineEdit*>("txtSession")->setText(" TESTDB ");
        QTest::mouseClick(login->findChild<QPushButton*>("cmdConnect"), Qt::LeftButton);
    });
    EXPECT_EQ(LoginAction(), std::optional<QString>("TESTDB"));
    EXPECT_NE(gOraDatabase, nullptr);
    EXPECT_EQ(ConnectedCaption(gHostString), "-------ﾎｽﾄ文字列 [ TESTDB ] にて接続中-------");

    EXPECT_NO_THROW(CloseSessionAction());
    EXPECT_EQ(gOraDatabase, nullptr);
    EXPECT_NO_THROW(CloseSessionAction());
    SetAppPath(QString());
}

}  // namespace
