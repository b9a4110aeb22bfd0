// The dump management screen driven as a person would, on dump files in a temporary folder, with
// the desktop's trash in a home folder the test sets.
#include "frmDMP.h"

#include "FileList.h"
#include "FileSizeLimit.h"
#include "FolderList.h"
#include "MenuActions.h"
#include "ModalAnswerer.h"
#include "TempDir.h"
#include "WindowHelpers.h"
#include "basIniControl.h"
#include "frmDialogBox.h"
#include "frmMain.h"
#include "frmOption.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

template <class T>
T* Child(const char* name) {
    T* widget = frmDMP::instance().findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

FileList* File1() { return Child<FileList>("File1"); }
void Click(const char* name) { QTest::mouseClick(Child<QPushButton>(name), Qt::LeftButton); }

QStringList Listed() {
    QStringList names;
    for (int i = 0; i < File1()->count(); ++i) names << File1()->item(i)->text();
    return names;
}

void Select(const QString& name) {
    const QList<QListWidgetItem*> items = File1()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    QTest::mouseClick(File1()->viewport(), Qt::LeftButton, {}, File1()->visualItemRect(items[0]).center());
    ASSERT_TRUE(items[0]->isSelected());
}

// Every entry of a folder, hidden ones included, so a leftover temporary file shows.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The chooser: opens `folder` (null: stays where it opened), types `name` (name mode only) and
// accepts.
std::function<void(QWidget*)> Choose(const QString& folder, const QString& name = QString()) {
    return [folder, name](QWidget* chooser) {
        if (!folder.isNull()) {
            ASSERT_TRUE(chooser->findChild<FolderList*>("Dir1")->setPath(folder));
        }
        if (!name.isNull()) chooser->findChild<QLineEdit*>("txtFileName")->setText(name);
        QTest::mouseClick(chooser->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    };
}

// The shell's question: records its text and answers it.
std::function<void(QWidget*)> Answer(QMessageBox::StandardButton button, QString* text) {
    return [button, text](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr);
        *text = box->text();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    };
}

class DumpScreen : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppPath(app.path());
        savedHome_ = qgetenv("HOME");
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        home = QDir(temp.path()).canonicalPath();
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
        QDir().mkpath(home + "/.local/share");
        dumps = home + "/dumps";
        other = home + "/other";
        QDir().mkpath(other);
        WriteFile(dumps + "/a.dmp", "dump a");
        WriteFile(dumps + "/B.DMP", "dump b");
        WriteFile(dumps + "/notes.txt", "not a dump");
        QDir().mkpath(dumps + "/folder.dmp");
        IniWrite(app.path() + "/Velmora.ini", "Export", "DMP", dumps);  // without its final "/"
    }
    void TearDown() override {
        qputenv("HOME", savedHome_);
        if (savedDataHome_.isNull()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", savedDataHome_);
        SetAppPath(QString());
    }
    void WithScreen(const std::function<void()>& script) {
        EXPECT_TRUE(WhileModal(frmDMP::instance(), ShowDumpScreen, script));
        EXPECT_FALSE(frmDMP::instance().isVisible());
    }

    TempDir app, temp;
    QString home, dumps, other;

private:
    QByteArray savedHome_, savedDataHome_;
};

TEST_F(DumpScreen, Design_ControlsCaptionsPositionsAndTheDumpsOfTheFolder) {
    struct Control {
        const char* name;
        const char* caption;
    };
    const Control buttons[] = {{"cmdGo_0", "名前の変更(&N)"}, {"cmdGo_1", "ｺﾋﾟｰ(&C)"}, {"cmdGo_2", "移動(&M)"},
                               {"cmdGo_3", "削除(&D)"},       {"cmdGo_4", "圧縮(&P)"}, {"cmdCancel", "終了"}};
    QStringList tabOrder;
    WithScreen([&] {
        frmDMP& screen = frmDMP::instance();
        EXPECT_EQ(screen.windowTitle(), "ﾀﾞﾝﾌﾟ管理");
        EXPECT_EQ(screen.size(), DialogClientSize(6765, 4335));
        EXPECT_EQ(screen.font().family(), UiGothicFont(9).family());
        auto* frame = Child<QGroupBox>("Frame1");
        EXPECT_EQ(frame->title(), "ﾌｧｲﾙ");
        EXPECT_EQ(frame->pos(), QPoint(180 / 15, 150 / 15));
        EXPECT_EQ(File1()->parentWidget(), frame);
        for (const Control& c : buttons) EXPECT_EQ(Child<QPushButton>(c.name)->text(), c.caption) << c.name;
        EXPECT_FALSE(Child<QPushButton>("cmdGo_4")->isVisible());
        // Everything inside the window.
        for (QWidget* w : screen.findChildren<QWidget*>())
            if (w->parentWidget() == &screen && w->isVisible()) {
                EXPECT_TRUE(screen.rect().contains(w->geometry())) << w->objectName().toStdString();
            }
        // "*.dmp" in any letter case, files only.
        EXPECT_EQ(File1()->folder(), dumps + "/");
        EXPECT_EQ(Listed(), QStringList({"a.dmp", "B.DMP"}));
        for (int i = 0; i < 6; ++i) {
            tabOrder << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    });
    EXPECT_EQ(tabOrder, QStringList({"File1", "cmdGo_0", "cmdGo_1", "cmdGo_2", "cmdGo_3", "cmdCancel"}));
}

TEST_F(DumpScreen, DumpFolderUnsetOrMissing) {
    const struct {
        const char* name;
        QString setting;  // null: key removed
        QString listed;
    } cases[] = {
        {"unset: the root folder", QString(), "/"},
        {"missing: the starting folder", home + "/gone", QDir::currentPath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniWrite(app.path() + "/Velmora.ini", "Export", "DMP", c.setting);
        QString folder;
        WithScreen([&] { folder = File1()->folder(); });
        EXPECT_EQ(folder, c.listed);
    }
}

TEST_F(DumpScreen, NoSelection_WarnsAndDoesNothing) {
    ModalAnswerer boxes;
    WithScreen([&] {
        for (const char* button : {"cmdGo_0", "cmdGo_1", "cmdGo_2", "cmdGo_3"}) Click(button);
        // Compress, were it shown, says it is not there yet.
        Select("a.dmp");
        Child<QPushButton>("cmdGo_4")->click();
    });
    EXPECT_EQ(boxes.Lines2(), QStringList({"ﾌｧｲﾙが選択されていません", "ﾌｧｲﾙが選択されていません",
                                           "ﾌｧｲﾙが選択されていません", "ﾌｧｲﾙが選択されていません", "未実装"}));
    EXPECT_EQ(Entries(dumps), QStringList({"B.DMP", "a.dmp", "folder.dmp", "notes.txt"}));
}

// The copy lands beside its source; a second copy finds the first and asks before replacing it.
TEST_F(DumpScreen, CopyTwice_AsksAboutTheExistingCopy) {
    ModalAnswerer boxes;
    QString question;
    QStringList afterFirst, afterSecond;
    WithScreen([&] {
        Select("a.dmp");
        Click("cmdGo_1");
        afterFirst = Listed();
        WriteFile(dumps + "/a.dmp", "dump a, newer");
        boxes.Next("ShellQuestion", Answer(QMessageBox::No, &question));
        Select("a.dmp");
        Click("cmdGo_1");
        afterSecond = Listed();
    });
    EXPECT_EQ(afterFirst, QStringList({"a.dmp", "B.DMP", "コピー ～ a.dmp"}));
    EXPECT_TRUE(question.contains(dumps + "/コピー ～ a.dmp")) << question.toStdString();
    EXPECT_EQ(afterSecond, afterFirst);
    EXPECT_EQ(ReadFile(dumps + "/コピー ～ a.dmp"), "dump a");
    EXPECT_EQ(boxes.PendingActions(), 0u);
    EXPECT_TRUE(boxes.seen.empty());
}

// The chooser opens in the file's folder, whatever folder it last chose for dump files.
TEST_F(DumpScreen, Rename_ThroughTheChooserInNameMode) {
    const struct {
        const char* name;
        QString typed;
        QStringList listed;
    } cases[] = {
        {"a new name gets the .dmp ending", "SCOTT_old", {"B.DMP", "SCOTT_old.dmp"}},
        {"the file's own name changes nothing", "a.dmp", {"a.dmp", "B.DMP"}},
        {"another letter case is a new name on this volume", "A.DMP", {"A.DMP", "B.DMP"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : Entries(dumps)) QFile::remove(dumps + "/" + f);
        WriteFile(dumps + "/a.dmp", "dump a");
        WriteFile(dumps + "/B.DMP", "dump b");
        IniWrite(app.path() + "/DialogBox.ini", "COMMON", "PREV_DMP", other + "/");
        ModalAnswerer boxes;
        QStringList listed;
        WithScreen([&] {
            boxes.Next("frmDialogBox", [&](QWidget* chooser) {
                frmDialogBox& box = frmDialogBox::instance();
                EXPECT_EQ(chooser->windowTitle(), "DMPファイル");
                EXPECT_EQ(box.Mode(), frmDialogBox::ModeName);
                EXPECT_EQ(box.User(), "DMP");
                EXPECT_EQ(box.Mask(), "*.dmp");
                EXPECT_EQ(box.IniFileName(), "a.dmp");
                EXPECT_EQ(chooser->findChild<FolderList*>("Dir1")->path(), dumps);
                EXPECT_EQ(chooser->findChild<QLineEdit*>("txtFileName")->text(), "a.dmp");
                Choose(QString(), c.typed)(chooser);
            });
            Select("a.dmp");
            Click("cmdGo_0");
            listed = Listed();
        });
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(boxes.PendingActions(), 0u);
        EXPECT_TRUE(boxes.seen.empty());
    }
}

TEST_F(DumpScreen, Move_ToTheChosenFolder) {
    ModalAnswerer boxes;
    QStringList listed;
    WithScreen([&] {
        boxes.Next("frmDialogBox", [&](QWidget* chooser) {
            EXPECT_EQ(chooser->windowTitle(), "フォルダ選択");
            EXPECT_EQ(frmDialogBox::instance().Mode(), frmDialogBox::ModeFolder);
            EXPECT_EQ(frmDialogBox::instance().User(), "Folder");
            Choose(other)(chooser);
        });
        Select("B.DMP");
        Click("cmdGo_2");
        listed = Listed();
    });
    EXPECT_EQ(listed, QStringList({"a.dmp"}));
    EXPECT_EQ(Entries(other), QStringList({"B.DMP"}));
    EXPECT_EQ(ReadFile(other + "/B.DMP"), "dump b");
}

TEST_F(DumpScreen, Delete_PutsTheDumpIntoTheDesktopsTrash) {
    ModalAnswerer boxes;
    QString question;
    QStringList listed;
    WithScreen([&] {
        boxes.Next("ShellQuestion", Answer(QMessageBox::Yes, &question));
        Select("a.dmp");
        Click("cmdGo_3");
        listed = Listed();
    });
    EXPECT_TRUE(question.contains(dumps + "/a.dmp」をごみ箱に移動しますか？")) << question.toStdString();
    EXPECT_EQ(listed, QStringList({"B.DMP"}));
    const QString trash = home + "/.local/share/Trash";
    const QStringList trashed = Entries(trash + "/files");
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_EQ(ReadFile(trash + "/files/" + trashed[0]), "dump a");
    EXPECT_TRUE(ReadFile(trash + "/info/" + trashed[0] + ".trashinfo").contains("Path=" + dumps.toUtf8() + "/a.dmp"));
}

TEST_F(DumpScreen, FailedCopy_IsReportedAndLeavesNoPartialFile) {
    QByteArray big(3 << 20, 'x');
    WriteFile(dumps + "/big.dmp", big);
    ModalAnswerer boxes;
    QString report;
    QStringList listed;
    WithScreen([&] {
        boxes.Next("ShellError", Answer(QMessageBox::Ok, &report));
        Select("big.dmp");
        FileSizeLimit limit(1 << 20);
        ASSERT_TRUE(limit.ok());
        Click("cmdGo_1");
        listed = Listed();
    });
    EXPECT_TRUE(report.contains(dumps + "/big.dmp")) << report.toStdString();
    EXPECT_TRUE(report.contains(qt_error_string(EFBIG))) << report.toStdString();
    EXPECT_EQ(listed, QStringList({"a.dmp", "B.DMP", "big.dmp"}));
    EXPECT_EQ(Entries(dumps), QStringList({"B.DMP", "a.dmp", "big.dmp", "folder.dmp", "notes.txt"}));
}

// ﾂｰﾙ → ﾀﾞﾝﾌﾟ管理 and ﾂｰﾙ → ｵﾌﾟｼｮﾝ open their screens modally without a connection.
TEST_F(DumpScreen, ToolMenuEntries_OpenTheScreensWithoutAConnection) {
    frmMain window;
    InstallMenuActions(window);
    window.showNotConnectedState();
    const struct {
        const char* action;
        QWidget* screen;
    } entries[] = {{"mnuEditDMP", &frmDMP::instance()}, {"mnuEditOption", &frmOption::instance()}};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.action);
        QAction* action = window.menuAction(entry.action);
        ASSERT_TRUE(action->isEnabled());
        bool modal = false;
        EXPECT_TRUE(WhileModal(*entry.screen, [action] { action->trigger(); },
                               [&] { modal = entry.screen->isModal(); }));
        EXPECT_TRUE(modal);
        EXPECT_FALSE(entry.screen->isVisible());
    }
}

}  // namespace
