#include "DriveList.h"
#include "FileList.h"
#include "FolderList.h"
#include "Msg_Warning.h"
#include "Msg_YesNo.h"
#include "RaisedError.h"
#include "TempDir.h"
#include "WindowHelpers.h"
#include "basIniControl.h"
#include "frmDialogBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Acts on the modal window of type T as soon as it is the active modal window; gives up (and fails)
// when none shows within the deadline, so a missing box does not hang the run.
template <class T>
void OnModal(std::function<void(T&)> act, std::shared_ptr<QElapsedTimer> since = nullptr) {
    if (!since) {
        since = std::make_shared<QElapsedTimer>();
        since->start();
    }
    QTimer::singleShot(0, [act, since] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            act(*w);
        } else if (since->elapsed() < 10000) {
            OnModal<T>(act, since);
        } else {
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " appeared";
        }
    });
}

QString BoxText(QWidget& box) {
    QStringList lines;
    for (const char* name : {"lblMessage_0", "lblMessage_1"})
        if (auto* l = box.findChild<QLabel*>(name)) lines << l->text();
    return lines.join('|');
}

// Answers the next message box of type Box with the named button; the returned text is what it said.
template <class Box>
std::shared_ptr<QString> Answer(const char* button) {
    auto seen = std::make_shared<QString>(QStringLiteral("<no box>"));
    OnModal<Box>([seen, button](Box& box) {
        *seen = BoxText(box);
        box.template findChild<QPushButton*>(button)->click();
    });
    return seen;
}

template <class W>
W* Child(const char* name) {
    W* w = frmDialogBox::instance().findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppPath(app.path());
        root = QDir(work.path()).canonicalPath();
    }
    void TearDown() override { SetAppPath(QString()); }

    // Sets the properties in the order every caller uses, runs `act` on the open chooser (which must
    // leave it closed) and returns FullPathName.
    QString Show(int mode, const QString& user, const QString& mask, std::function<void(frmDialogBox&)> act,
                 const QString& iniFileName = QString()) {
        auto& box = frmDialogBox::instance();
        box.setMode(mode);
        box.setIniFileName(iniFileName);
        box.setUser(user);
        if (!mask.isEmpty()) box.setMask(mask);
        box.setTitle(QStringLiteral("DMPファイル"));
        OnModal<frmDialogBox>([act](frmDialogBox& b) {
            act(b);
            if (b.isVisible()) {
                ADD_FAILURE() << "the chooser was left open";
                b.reject();
            }
        });
        box.showModal();
        return box.FullPathName();
    }

    static void Open(const QString& folder) { ASSERT_TRUE(Child<FolderList>("Dir1")->setPath(folder)); }
    static void Type(const QString& name) { Child<QLineEdit>("txtFileName")->setText(name); }
    static void Click(const char* name) { Child<QAbstractButton>(name)->click(); }

    QString ini() const { return app.path() + "/DialogBox.ini"; }
    QString Remembered(const QString& user) const { return IniRead(ini(), "COMMON", "PREV_" + user); }

    TempDir app, work;
    QString root;
};

TEST_F(ChooserTest, ModeNotSet_RaisesAndOpensNoWindow) {
    auto& box = frmDialogBox::instance();
    box.setMode(0);
    for (auto load : std::initializer_list<std::function<void()>>{
             [&] { box.showModal(); }, [&] { box.setMask("*.dmp"); }, [&] { box.setTitle("x"); }}) {
        try {
            load();
            ADD_FAILURE() << "no error raised";
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.number(), kProgramError);
            EXPECT_EQ(e.source(), "frmDialogBox");
            EXPECT_EQ(e.description(), "Modeが指定されていません");
        }
        EXPECT_FALSE(box.isVisible());
    }
}

TEST_F(ChooserTest, AcceptedFolderIsRememberedPerCallerKey) {
    QDir(root).mkpath("dumps");
    const QString dumps = root + "/dumps";
    WriteFile(dumps + "/x.dmp", "x");

    const QString chosen = Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox&) {
        Open(dumps);
        Type("x.dmp");
        Click("cmdOK");
    });
    EXPECT_EQ(chosen, dumps + "/x.dmp");
    EXPECT_EQ(Remembered("DMP"), dumps + "/");
    EXPECT_EQ(frmDialogBox::instance().Mode(), 0);  // closing resets the properties
    EXPECT_EQ(frmDialogBox::instance().Mask(), "*.*");
    EXPECT_EQ(frmDialogBox::instance().User(), "USER");

    // Same key: opens in the remembered folder, with the caller's initial name.
    Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox&) {
        EXPECT_EQ(Child<FolderList>("Dir1")->path(), dumps);
        EXPECT_EQ(Child<FileList>("File1")->count(), 1);
        EXPECT_EQ(Child<QLineEdit>("txtFileName")->text(), "init.dmp");
        EXPECT_EQ(Child<QLabel>("lblFullPath")->text(), dumps + "/");
        Click("cmdCancel");
    }, "init.dmp");
    // Another key does not.
    Show(frmDialogBox::ModeFolder, "Folder", QString(), [&](frmDialogBox&) {
        EXPECT_NE(Child<FolderList>("Dir1")->path(), dumps);
        Click("cmdCancel");
    });
    // A blank key is "USER".
    Show(frmDialogBox::ModeFolder, "  ", QString(), [&](frmDialogBox&) {
        Open(dumps);
        Click("cmdOK");
    });
    EXPECT_EQ(Remembered("USER"), dumps + "/");
}

TEST_F(ChooserTest, CancelOrCloseBoxReturnsNothingAndWritesNothing) {
    const std::function<void(frmDialogBox&)> ways[] = {
        [](frmDialogBox&) { Click("cmdCancel"); },
        [](frmDialogBox& b) { b.close(); },  // the close box
        [](frmDialogBox&) { QTest::keyClick(Child<QLineEdit>("txtFileName"), Qt::Key_Escape); },
    };
    WriteFile(root + "/a.dmp", "x");
    for (const auto& way : ways) {
        const QString chosen = Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox& b) {
            Open(root);
            Type("a.dmp");
            way(b);
        });
        EXPECT_EQ(chosen, "");
        EXPECT_TRUE(frmDialogBox::instance().Cancel());
        EXPECT_FALSE(QFileInfo::exists(ini()));
    }
}

TEST_F(ChooserTest, FolderModeReturnsFolderWithSeparatorAndAsksBeforeCreating) {
    EXPECT_EQ(Show(frmDialogBox::ModeFolder, "Folder", QString(), [&](frmDialogBox&) {
                  EXPECT_TRUE(Child<QWidget>("File1")->isHidden());
                  EXPECT_TRUE(Child<QWidget>("txtFileName")->isHidden());
                  Open(root);
                  Click("cmdOK");
              }),
              root + "/");

    // A folder that does not exist yet is created only after Yes.
    const QString fresh = root + "/fresh/";
    EXPECT_EQ(Show(frmDialogBox::ModeFolder, "Folder", QString(), [&](frmDialogBox& b) {
                  Open(root);
                  Type("fresh");
                  auto no = Answer<Msg_YesNo>("cmdCancel");
                  Click("cmdOK");
                  EXPECT_EQ(*no, "|「" + fresh + "」を作成しますか？");
                  EXPECT_TRUE(b.isVisible());
                  EXPECT_FALSE(QFileInfo::exists(fresh));
                  auto yes = Answer<Msg_YesNo>("cmdOK");
                  Click("cmdOK");
              }),
              fresh);
    EXPECT_TRUE(QFileInfo(fresh).isDir());
}

TEST_F(ChooserTest, FolderThatCannotBeCreatedIsReportedAndTheChooserStaysOpen) {
    WriteFile(root + "/plain", "a file where a folder level should be");
    EXPECT_EQ(Show(frmDialogBox::ModeFolder, "Folder", QString(), [&](frmDialogBox& b) {
                  Open(root);
                  Type("plain/sub");
                  Answer<Msg_YesNo>("cmdOK");
                  auto warning = Answer<Msg_Warning>("cmdOK");
                  Click("cmdOK");
                  EXPECT_EQ(*warning, "「" + root + "/plain/sub/」|フォルダを作成できません");
                  EXPECT_TRUE(b.isVisible());
                  Click("cmdCancel");
              }),
              "");
}

TEST_F(ChooserTest, OpenModeChecksTheNameAndAcceptsOtherLetterCase) {
    WriteFile(root + "/X.DMP", "x");
    const QString chosen = Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox& b) {
        Open(root);
        EXPECT_EQ(Child<FileList>("File1")->count(), 1);  // "*.dmp" lists X.DMP

        Type("   ");
        auto empty = Answer<Msg_Warning>("cmdOK");
        Click("cmdOK");
        EXPECT_EQ(*empty, "|ファイル名が指定されていません");

        Type("missing.dmp");
        auto missing = Answer<Msg_Warning>("cmdOK");
        Click("cmdOK");
        EXPECT_EQ(*missing, "|「missing.dmp」は存在しません");
        EXPECT_TRUE(b.isVisible());

        Type("x.dmp");
        Click("cmdOK");
    });
    // Handed back as the file is spelled, so the path opens on a case-sensitive file system.
    EXPECT_EQ(chosen, root + "/X.DMP");
}

TEST_F(ChooserTest, FileListClickFillsTheNameAndDoubleClickAccepts) {
    WriteFile(root + "/a.dmp", "x");
    WriteFile(root + "/b.DMP", "x");
    const QString chosen = Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox&) {
        Open(root);
        auto* files = Child<FileList>("File1");
        ASSERT_EQ(files->count(), 2);
        const QRect second = files->visualItemRect(files->item(1));
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, second.center());
        EXPECT_EQ(Child<QLineEdit>("txtFileName")->text(), "b.DMP");
        EXPECT_EQ(Child<QLabel>("lblFullPath")->text(), root + "/b.DMP");
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, second.center());
    });
    EXPECT_EQ(chosen, root + "/b.DMP");
}

// Moving into the file list from the keyboard chooses nothing; an arrow key chooses a row.
TEST_F(ChooserTest, FileListTakenByTheKeyboard_KeepsTheTypedNameUntilAnArrowChoosesARow) {
    for (const char* name : {"a.dmp", "b.dmp", "c.dmp"}) WriteFile(root + "/" + name, "x");
    QString afterEnters, afterArrow;
    const QString chosen = Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox& b) {
        Open(root);
        b.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
        auto* name = Child<QLineEdit>("txtFileName");
        auto* files = Child<FileList>("File1");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "c.dmp");
        // Enter acts as Tab: on through the controls until the file list has the focus.
        for (int i = 0; i < 6 && !files->hasFocus(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
        }
        ASSERT_TRUE(files->hasFocus());
        afterEnters = name->text();
        QTest::keyClick(files, Qt::Key_Down);
        afterArrow = name->text();
        Click("cmdOK");
    });
    EXPECT_EQ(afterEnters, "c.dmp");
    EXPECT_EQ(afterArrow, "b.dmp");
    EXPECT_EQ(chosen, root + "/b.dmp");
}

TEST_F(ChooserTest, NameModeAddsTheMaskExtensionOnlyWhenMissing) {
    const struct { const char *typed, *mask, *result; } cases[] = {
        {"new", "*.dmp", "/new.dmp"}, {"new.dmp", "*.dmp", "/new.dmp"}, {"NEW.DMP", "*.dmp", "/NEW.DMP"},
        {"new", "*.*", "/new"},
    };
    for (const auto& c : cases) {
        const QString chosen = Show(frmDialogBox::ModeName, "DMP", c.mask, [&](frmDialogBox&) {
            Open(root);
            Type(c.typed);
            Click("cmdOK");
        });
        EXPECT_EQ(chosen, root + c.result) << c.typed;
    }
}

TEST_F(ChooserTest, SaveModeAsksBeforeOverwriting) {
    WriteFile(root + "/keep.dmp", "x");
    const QString chosen = Show(frmDialogBox::ModeSave, "DMP", "*.dmp", [&](frmDialogBox& b) {
        Open(root);
        Type("keep");
        auto no = Answer<Msg_YesNo>("cmdCancel");
        Click("cmdOK");
        EXPECT_EQ(*no, "「keep.dmp」は既に存在します|既存のファイルを書き換えますか？");
        EXPECT_TRUE(b.isVisible());
        auto yes = Answer<Msg_YesNo>("cmdOK");
        Click("cmdOK");
        EXPECT_NE(*yes, "<no box>");
    });
    EXPECT_EQ(chosen, root + "/keep.dmp");

    // A new name is accepted without a question.
    EXPECT_EQ(Show(frmDialogBox::ModeSave, "DMP", "*.dmp", [&](frmDialogBox&) {
                  Open(root);
                  Type("other");
                  Click("cmdOK");
              }),
              root + "/other.dmp");
}

TEST_F(ChooserTest, NewFolderFormCreatesLevelsReturnsToBrowsingAndNextCancelCloses) {
    WriteFile(root + "/plain", "x");
    const QString chosen = Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox& b) {
        Open(root);
        Click("cmdShortCut_4");
        EXPECT_TRUE(b.isNewFolderForm());
        EXPECT_TRUE(Child<QWidget>("fraDir")->isVisible());
        for (const char* hidden : {"Drive1", "Dir1", "File1", "fraLink", "txtFileName"})
            EXPECT_FALSE(Child<QWidget>(hidden)->isVisible()) << hidden;
        EXPECT_EQ(Child<QLineEdit>("txtDir")->text(), "新しいフォルダ");

        // A level that exists as a file: reported, and the form stays for another name.
        Child<QLineEdit>("txtDir")->setText("plain/sub");
        auto warning = Answer<Msg_Warning>("cmdOK");
        Click("cmdOK");
        EXPECT_EQ(*warning, "「" + root + "/plain/sub/」|フォルダを作成できません");
        EXPECT_TRUE(Child<QWidget>("fraDir")->isVisible());

        Child<QLineEdit>("txtDir")->setText("one/two");
        Click("cmdOK");
        EXPECT_TRUE(QFileInfo(root + "/one/two").isDir());
        EXPECT_FALSE(b.isNewFolderForm());
        EXPECT_FALSE(Child<QWidget>("fraDir")->isVisible());
        for (const char* shown : {"Drive1", "Dir1", "File1", "fraLink", "txtFileName"})
            EXPECT_TRUE(Child<QWidget>(shown)->isVisible()) << shown;
        EXPECT_FALSE(Child<QTreeWidget>("Dir1")->findItems("one", Qt::MatchRecursive).isEmpty());

        // Cancel in the form only leaves the form.
        Click("cmdShortCut_4");
        Click("cmdCancel");
        EXPECT_TRUE(b.isVisible());
        EXPECT_FALSE(b.isNewFolderForm());
        Click("cmdCancel");  // now closes
    });
    EXPECT_EQ(chosen, "");
}

TEST_F(ChooserTest, FolderModeNewFolderKeepsTheFileControlsHidden) {
    Show(frmDialogBox::ModeFolder, "Folder", QString(), [&](frmDialogBox&) {
        Open(root);
        Click("cmdShortCut_4");
        Child<QLineEdit>("txtDir")->setText("made");
        Click("cmdOK");
        EXPECT_TRUE(QFileInfo(root + "/made").isDir());
        EXPECT_FALSE(Child<QWidget>("File1")->isVisible());
        EXPECT_FALSE(Child<QWidget>("txtFileName")->isVisible());
        EXPECT_TRUE(Child<QWidget>("Dir1")->isVisible());
        Click("cmdCancel");
    });
}

TEST_F(ChooserTest, DesktopShortcutOpensTheDesktopOrWarnsWhenThereIsNone) {
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toUtf8());
    Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox& b) {
        Open(root);
        auto warning = Answer<Msg_Warning>("cmdOK");
        Click("cmdShortCut_0");  // no Desktop folder yet
        EXPECT_EQ(*warning, "ﾃﾞｽｸﾄｯﾌﾟ|フォルダが見つかりません");
        EXPECT_TRUE(b.isVisible());
        EXPECT_EQ(Child<FolderList>("Dir1")->path(), root);

        QDir(root).mkdir("Desktop");
        Click("cmdShortCut_0");
        EXPECT_EQ(Child<FolderList>("Dir1")->path(), root + "/Desktop");
        EXPECT_EQ(Child<QLabel>("lblFullPath")->text(), root + "/Desktop/");
        Click("cmdCancel");
    });
    qputenv("HOME", home);
    if (config.isEmpty()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", config);
}

TEST_F(ChooserTest, DriveThatIsNotReadyIsReportedAndTheListReturns) {
    Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox&) {
        auto* drives = Child<DriveList>("Drive1");
        EXPECT_EQ(drives->itemText(0), "/");
        drives->addItem(root + "/no-such-volume/");
        auto warning = Answer<Msg_Warning>("cmdOK");
        drives->setCurrentIndex(drives->count() - 1);
        EXPECT_EQ(*warning, "|ドライブの準備が出来ていません");
        EXPECT_EQ(drives->drive(), "/");
        Click("cmdCancel");
    });
}

TEST_F(ChooserTest, EnterMovesTheFocusAndNeverAccepts) {
    WriteFile(root + "/a.dmp", "x");
    Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox& b) {
        Open(root);
        b.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
        auto* name = Child<QLineEdit>("txtFileName");
        name->setText("a.dmp");
        name->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));
        // Focus colour 00C0FFFF and the whole text selected.
        EXPECT_EQ(name->palette().color(QPalette::Base), QColor(255, 255, 192));
        EXPECT_TRUE(QTest::qWaitFor([&] { return name->selectedText() == "a.dmp"; }));

        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !name->hasFocus(); }));
        EXPECT_TRUE(b.isVisible());
        EXPECT_NE(name->palette().color(QPalette::Base), QColor(255, 255, 192));
        Click("cmdCancel");
    });
    EXPECT_FALSE(QFileInfo::exists(ini()));
}

TEST_F(ChooserTest, WindowFollowsTheLayoutWhenResized) {
    Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox& b) {
        auto* dir = Child<QWidget>("Dir1");
        EXPECT_EQ(dir->height(), TwipsToPixels(3780));
        EXPECT_EQ(Child<QWidget>("cmdOK")->x(), TwipsToPixels(4300));
        // A frame with its title takes the difference between outer and client size.
        const int frameH = PixelsToTwips(b.frameGeometry().height() - b.height());
        const int frameHTwips = frameH > 0 ? frameH : 360;
        b.resize(b.width(), TwipsToPixels(6000 - frameHTwips));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dir->height() == TwipsToPixels(5040); }));
        EXPECT_EQ(b.height(), TwipsToPixels(6240 - frameHTwips));
        b.resize(TwipsToPixels(3000), b.height());
        EXPECT_TRUE(QTest::qWaitFor([&] { return b.width() > TwipsToPixels(3000); }));
        Click("cmdCancel");
    });
    Show(frmDialogBox::ModeFolder, "Folder", QString(), [&](frmDialogBox&) {
        EXPECT_EQ(Child<QWidget>("Dir1")->width(), TwipsToPixels(5800));
        EXPECT_EQ(Child<QWidget>("Drive1")->width(), TwipsToPixels(3930));
        Click("cmdCancel");
    });
}

TEST_F(ChooserTest, PositionIsTakenFromPosTopAndPosLeftWhenSet) {
    auto& box = frmDialogBox::instance();
    box.setPosTop(1500);
    box.setPosLeft(3000);
    Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox& b) {
        EXPECT_EQ(b.pos(), QPoint(TwipsToPixels(3000), TwipsToPixels(1500)));
        Click("cmdCancel");
    });
    EXPECT_EQ(box.PosTop(), 1500);  // left as set
    box.setPosTop(0);
    box.setPosLeft(0);
}

TEST_F(ChooserTest, ShortcutButtonsCarryTooltipsAndTwoAreHidden) {
    Show(frmDialogBox::ModeOpen, "DMP", "*.dmp", [&](frmDialogBox&) {
        EXPECT_EQ(Child<QToolButton>("cmdShortCut_0")->toolTip(), "ﾃﾞｽｸﾄｯﾌﾟ");
        EXPECT_EQ(Child<QToolButton>("cmdShortCut_1")->toolTip(), "ﾏｲﾄﾞｷｭﾒﾝﾄ");
        EXPECT_EQ(Child<QToolButton>("cmdShortCut_4")->toolTip(), "ﾌｫﾙﾀﾞ新規作成");
        EXPECT_FALSE(Child<QToolButton>("cmdShortCut_2")->isVisible());
        EXPECT_FALSE(Child<QToolButton>("cmdShortCut_3")->isVisible());
        EXPECT_FALSE(Child<QToolButton>("cmdShortCut_0")->icon().isNull());
        Click("cmdCancel");
    });
}

}  // namespace
