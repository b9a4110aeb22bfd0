// The options screen driven as a person would, on a settings file in a temporary application folder.
#include "frmOption.h"

#include "FolderList.h"
#include "ModalAnswerer.h"
#include "TempDir.h"
#include "WindowHelpers.h"
#include "basIniControl.h"
#include "frmDialogBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

template <class T>
T* Child(const char* name) {
    T* widget = frmOption::instance().findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QLineEdit* Field(const char* name) { return Child<QLineEdit>(name); }
void Click(const char* name) { QTest::mouseClick(Child<QPushButton>(name), Qt::LeftButton); }

class OptionScreen : public ::testing::Test {
protected:
    void SetUp() override { SetAppPath(app.path()); }
    void TearDown() override { SetAppPath(QString()); }

    QString ini() const { return app.path() + "/Velmora.ini"; }
    QStringList Settings() const {
        return {IniRead(ini(), "Export", "EXE"), IniRead(ini(), "Import", "EXE"), IniRead(ini(), "Export", "DMP")};
    }
    // Opens the screen from the menu entry's function and runs the script on it.
    void WithScreen(const std::function<void()>& script) {
        EXPECT_TRUE(WhileModal(frmOption::instance(), ShowOptionScreen, script));
        EXPECT_FALSE(frmOption::instance().isVisible());
    }
    QStringList Fields() const {
        return {Field("txtExport")->text(), Field("txtImport")->text(), Field("txtDMPPath")->text()};
    }

    TempDir app;
};

TEST_F(OptionScreen, Design_ControlsCaptionsPositionsFontAndTabOrder) {
    struct Control {
        const char* name;
        const char* caption;  // nullptr: a text box
        QRect twips;          // inside Frame1 where the design puts them there
    };
    const Control controls[] = {
        {"cmdGo", "設定", {150, 135, 1500, 435}},
        {"cmdCancel", "終了", {1710, 135, 1500, 435}},
        {"Frame1", "", {90, 690, 5265, 2655}},  // moved from left 83 when the screen loads
        {"Label4", " 設定 ", {30, 15, 570, 195}},
        {"Label6", "ｴｸｽﾎﾟｰﾄ使用ﾂｰﾙ：", {240, 300, 1725, 195}},
        {"txtExport", nullptr, {1095, 585, 3330, 270}},
        {"cmdExeExport", "参照", {4485, 585, 555, 285}},
        {"Label2", "ｲﾝﾎﾟｰﾄ使用ﾂｰﾙ：", {345, 1035, 1710, 195}},
        {"txtImport", nullptr, {1095, 1327, 3330, 270}},
        {"cmdExeImport", "参照", {4485, 1327, 555, 285}},
        {"Label1", "ﾀﾞﾝﾌﾟ管理ﾌｫﾙﾀﾞ：", {240, 1785, 1815, 195}},
        {"txtDMPPath", nullptr, {1095, 2070, 3330, 270}},
        {"cmdDMPPath", "参照", {4485, 2070, 555, 285}},
    };
    QStringList tabOrder;
    WithScreen([&] {
        frmOption& screen = frmOption::instance();
        EXPECT_EQ(screen.windowTitle(), "ｵﾌﾟｼｮﾝ");
        EXPECT_TRUE(screen.windowFlags().testFlag(Qt::Tool));
        EXPECT_FALSE(screen.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        EXPECT_EQ(screen.size(), QSize(5520 / 15 - 6, 3750 / 15 - 24));  // the tool window's client area
        EXPECT_EQ(screen.minimumSize(), screen.maximumSize());
        EXPECT_EQ(screen.font().family(), UiGothicFont(9).family());
        for (const Control& c : controls) {
            SCOPED_TRACE(c.name);
            auto* widget = Child<QWidget>(c.name);
            const QRect& t = c.twips;
            EXPECT_EQ(widget->geometry(), QRect(t.x() / 15, t.y() / 15, t.width() / 15, t.height() / 15));
            EXPECT_EQ(widget->font().family(), UiGothicFont(9).family());
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                EXPECT_EQ(button->text(), c.caption);
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                EXPECT_EQ(label->text(), c.caption);
            }
        }
        // The tab order starts in the first field; Enter moves on like Tab.
        EXPECT_EQ(QApplication::focusWidget(), Field("txtExport"));
        for (int i = 0; i < 8; ++i) {
            tabOrder << QApplication::focusWidget()->objectName();
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus, qobject_cast<QLineEdit*>(focus) ? Qt::Key_Return : Qt::Key_Tab);
        }
    });
    EXPECT_EQ(tabOrder, QStringList({"txtExport", "cmdExeExport", "txtImport", "cmdExeImport", "txtDMPPath",
                                     "cmdDMPPath", "cmdGo", "cmdCancel"}));
}

TEST_F(OptionScreen, FieldsSelectTheirWholeTextOnFocus) {
    IniWrite(ini(), "Import", "EXE", "/opt/oracle/bin/imp");
    WithScreen([&] {
        QLineEdit* field = Field("txtImport");
        QTest::keyClick(Field("txtExport"), Qt::Key_Tab);
        QTest::keyClick(Child<QPushButton>("cmdExeExport"), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->selectedText(), "/opt/oracle/bin/imp");
    });
}

// The edge cases of loading, saving and browsing, each from its own settings file.
TEST_F(OptionScreen, LoadSaveAndBrowse_EdgeCases) {
    struct Case {
        const char* name;
        QStringList before;  // Export/EXE, Import/EXE, Export/DMP; empty list: no settings file
        std::function<void(ModalAnswerer&)> act;
        QStringList fieldsAfter;
        QStringList settingsAfter;
        QStringList notices;  // second lines of the message boxes, all blue
    };
    const QString folderChosen = app.path() + "/chosen/";
    const Case cases[] = {
        {"no settings file: the fields open empty", {}, [](ModalAnswerer&) {},
         {"", "", ""}, {"", "", ""}, {}},
        {"blanks around the paths are trimmed, in the boxes and the file", {},
         [](ModalAnswerer&) {
             TypeInto(Field("txtExport"), "  /opt/oracle/bin/exp ");
             TypeInto(Field("txtImport"), " /opt/oracle/bin/imp");
             TypeInto(Field("txtDMPPath"), "/home/dba/dumps/   ");
             Click("cmdGo");
         },
         {"/opt/oracle/bin/exp", "/opt/oracle/bin/imp", "/home/dba/dumps/"},
         {"/opt/oracle/bin/exp", "/opt/oracle/bin/imp", "/home/dba/dumps/"}, {"設定しました"}},
        {"all fields empty: three empty values stored, still confirmed", {"/a/exp", "/a/imp", "/a/"},
         [](ModalAnswerer&) {
             for (const char* name : {"txtExport", "txtImport", "txtDMPPath"}) TypeInto(Field(name), "   ");
             Click("cmdGo");
         },
         {"", "", ""}, {"", "", ""}, {"設定しました"}},
        {"a cancelled chooser empties its field; 終了 keeps the stored setting", {"/a/exp", "/a/imp", "/a/"},
         [](ModalAnswerer& boxes) {
             boxes.Next("frmDialogBox", [](QWidget* chooser) {
                 QTest::mouseClick(chooser->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
             });
             Click("cmdExeImport");
         },
         {"/a/exp", "", "/a/"}, {"/a/exp", "/a/imp", "/a/"}, {}},
        {"the folder chooser's folder, ending in /, replaces the field; nothing stored yet", {"/a/exp", "/a/imp", "/a/"},
         [folderChosen](ModalAnswerer& boxes) {
             QDir().mkpath(folderChosen);
             boxes.Next("frmDialogBox", [folderChosen](QWidget* chooser) {
                 EXPECT_EQ(chooser->windowTitle(), "フォルダ選択");
                 EXPECT_EQ(frmDialogBox::instance().Mode(), frmDialogBox::ModeFolder);
                 EXPECT_EQ(frmDialogBox::instance().User(), "Folder");
                 chooser->findChild<FolderList*>("Dir1")->setPath(folderChosen);
                 QTest::mouseClick(chooser->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
             });
             Click("cmdDMPPath");
         },
         {"/a/exp", "/a/imp", folderChosen}, {"/a/exp", "/a/imp", "/a/"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini());
        if (!c.before.isEmpty()) {
            IniWrite(ini(), "Export", "EXE", c.before[0]);
            IniWrite(ini(), "Import", "EXE", c.before[1]);
            IniWrite(ini(), "Export", "DMP", c.before[2]);
        }
        ModalAnswerer boxes;
        QStringList fields;
        WithScreen([&] {
            c.act(boxes);
            fields = Fields();
        });
        EXPECT_EQ(fields, c.fieldsAfter);
        EXPECT_EQ(Settings(), c.settingsAfter);
        EXPECT_EQ(boxes.Lines2(), c.notices);
        for (const SeenBox& box : boxes.seen) EXPECT_TRUE(box.blue);
        EXPECT_EQ(boxes.PendingActions(), 0u);
    }
}

// The keys are written in their order: into a new file, Export's two keys come before Import's.
TEST_F(OptionScreen, Save_WritesTheThreeKeysInOrder) {
    ModalAnswerer boxes;
    WithScreen([&] {
        TypeInto(Field("txtImport"), "/i");
        TypeInto(Field("txtDMPPath"), "/d/");
        TypeInto(Field("txtExport"), "/e");
        Click("cmdGo");
    });
    QStringList lines = QString::fromUtf8(ReadFile(ini())).split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines) line = line.trimmed();
    EXPECT_EQ(lines, QStringList({"[Export]", "EXE=/e", "DMP=/d/", "[Import]", "EXE=/i"}));
}

// The export tool's chooser opens with the tool's file name, the utility's name as its mask.
TEST_F(OptionScreen, ExportToolChooser_StartsWithTheFileNameOfTheCurrentPath) {
    IniWrite(ini(), "Export", "EXE", "/opt/oracle/bin/exp");
    const QString tools = app.path() + "/tools";
    WriteFile(tools + "/exp", "#!/bin/sh\n");
    ModalAnswerer boxes;
    QString chosen;
    WithScreen([&] {
        boxes.Next("frmDialogBox", [&](QWidget* chooser) {
            frmDialogBox& box = frmDialogBox::instance();
            EXPECT_EQ(chooser->windowTitle(), "EXEファイル");
            EXPECT_EQ(box.Mode(), frmDialogBox::ModeOpen);
            EXPECT_EQ(box.User(), "ExeExport");
            EXPECT_EQ(box.Mask(), "exp");
            EXPECT_EQ(box.IniFileName(), "exp");
            EXPECT_EQ(chooser->findChild<QLineEdit*>("txtFileName")->text(), "exp");
            chooser->findChild<FolderList*>("Dir1")->setPath(tools);
            QTest::mouseClick(chooser->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        Click("cmdExeExport");
        chosen = Field("txtExport")->text();
    });
    EXPECT_EQ(chosen, tools + "/exp");
    EXPECT_EQ(IniRead(ini(), "Export", "EXE"), "/opt/oracle/bin/exp");  // stored only by 設定
}

// 終了 drops what was typed: the next showing has the stored values again.
TEST_F(OptionScreen, CloseWithoutSaving_DropsTheEdits) {
    IniWrite(ini(), "Export", "EXE", "/stored/exp");
    WithScreen([&] { TypeInto(Field("txtExport"), "/typed/exp"); });
    QString reopened;
    WithScreen([&] { reopened = Field("txtExport")->text(); });
    EXPECT_EQ(reopened, "/stored/exp");
    EXPECT_EQ(IniRead(ini(), "Export", "EXE"), "/stored/exp");
}

}  // namespace
