#include "Msg_Warning.h"
#include "Msg_YesNo.h"
#include "RaisedError.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// What the box looked like while it was open.
struct Seen {
    bool opened = false;
    QString text[2];
    QRect line[2];
    QRect buttons;
    QSize window;
    QPoint pos;
    QColor color[2];
    bool framed = true;
    QString focus;
};

// Runs `act` on the modal box as soon as it is up (zero-delay timer, no sleeping), after recording
// what it shows.
void WhenModal(Seen& seen, const QString& buttonRow, std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [&seen, buttonRow, act] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.opened = true;
        for (int i = 0; i < 2; ++i) {
            auto* label = box->findChild<QLabel*>(QStringLiteral("lblMessage_%1").arg(i));
            seen.text[i] = label->text();
            seen.line[i] = label->geometry();
            seen.color[i] = label->palette().color(QPalette::WindowText);
        }
        seen.buttons = box->findChild<QWidget*>(buttonRow)->geometry();
        seen.window = box->size();
        seen.pos = box->pos();
        seen.framed = !(box->windowFlags() & Qt::FramelessWindowHint);
        (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; });
        if (QApplication::focusWidget()) seen.focus = QApplication::focusWidget()->objectName();
        act(box);
    });
}

void Click(QDialog* box, const char* name) {
    QTest::mouseClick(box->findChild<QPushButton*>(name), Qt::LeftButton);
}

const QString kLong = QString(60, QChar(0x3042));  // far wider than the box

}  // namespace

TEST(MsgYesNo, LongLineWidensTheBoxAndCentresEverythingOnlyForThatShowing) {
    Msg_YesNo& box = Msg_YesNo::instance();
    const int grow = TwipsToPixels(200);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    Seen wide;
    box.setMessage1("  確認  ");
    box.setMessage2(kLong);
    WhenModal(wide, "fraCommandButton", [](QDialog* b) { Click(b, "cmdOK"); });
    box.showModal();
    ASSERT_TRUE(wide.opened);
    EXPECT_TRUE(box.YesNo());
    EXPECT_EQ(wide.text[0], "確認");
    EXPECT_EQ(wide.text[1], kLong);
    EXPECT_EQ(wide.window.width(), wide.line[1].width() + grow);
    EXPECT_EQ(wide.window.height(), 106);
    for (const QRect& r : {wide.line[0], wide.line[1], wide.buttons})
        EXPECT_EQ(r.x(), (wide.window.width() - r.width()) / 2);
    EXPECT_EQ(wide.buttons.size(), QSize(177, 48));
    EXPECT_NEAR(wide.pos.x(), screen.x() + (screen.width() - wide.window.width()) / 2, 1);
    EXPECT_FALSE(wide.framed);

    // Closing reset the texts; the next box has its design size and layout again.
    EXPECT_EQ(box.Message1(), "");
    EXPECT_EQ(box.Message2(), "");
    Seen empty;
    WhenModal(empty, "fraCommandButton", [](QDialog* b) { Click(b, "cmdOK"); });
    box.showModal();
    EXPECT_EQ(empty.window, QSize(392, 106));
    EXPECT_EQ(empty.buttons, QRect(108, 55, 177, 48));
    EXPECT_EQ(empty.text[0], "");
    EXPECT_EQ(empty.text[1], "");
}

TEST(MsgBoxes, ColourZeroAfterABlueNoticeGivesTheDesignColourBack) {
    Msg_Warning& warning = Msg_Warning::instance();
    Seen blue, red;
    warning.setColor(kColorBlue);
    warning.setMessage2("ｴｸｽﾎﾟｰﾄが終了しました");
    WhenModal(blue, "cmdOK", [](QDialog* b) { Click(b, "cmdOK"); });
    warning.showModal();
    warning.setMessage2("失敗しました");
    WhenModal(red, "cmdOK", [](QDialog* b) { Click(b, "cmdOK"); });
    warning.showModal();
    EXPECT_EQ(blue.color[1], QColor(0, 0, 255));
    EXPECT_EQ(red.color[0], QColor(255, 0, 0));
    EXPECT_EQ(red.color[1], QColor(255, 0, 0));
    EXPECT_EQ(red.focus, "cmdOK");
    EXPECT_EQ(red.buttons, QRect(156, 65, 81, 33));

    Msg_YesNo& question = Msg_YesNo::instance();
    Seen tinted, design;
    question.setColor(0x000000FF);
    WhenModal(tinted, "fraCommandButton", [](QDialog* b) { Click(b, "cmdOK"); });
    question.showModal();
    WhenModal(design, "fraCommandButton", [](QDialog* b) { Click(b, "cmdOK"); });
    question.showModal();
    EXPECT_EQ(tinted.color[0], QColor(255, 0, 0));
    EXPECT_EQ(design.color[0], QColor(0, 0, 255));
}

TEST(MsgYesNo, TimerClosesTheQuestionAnsweringNo) {
    Msg_YesNo& box = Msg_YesNo::instance();
    box.setYesNo(true);
    box.setTimerSet(3);
    // Too large for milliseconds: raises and keeps the 3 seconds.
    try {
        box.setTimerSet(2147484);
        ADD_FAILURE() << "no overflow";
    } catch (const RaisedError& e) {
        EXPECT_EQ(e.number(), kErrOverflow);
    }
    box.setMessage2("ﾕｰｻﾞｰ[ SCOTT ]を削除しますか？");
    box.showModal();  // returns only when the timer closes it
    EXPECT_FALSE(box.YesNo());
}

TEST(MsgYesNo, EnterOnAFreshQuestionAnswersCancel) {
    Msg_YesNo& box = Msg_YesNo::instance();
    box.setYesNo(true);
    Seen seen;
    WhenModal(seen, "fraCommandButton", [](QDialog*) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    box.showModal();
    EXPECT_EQ(seen.focus, "cmdCancel");
    EXPECT_FALSE(box.YesNo());
}

TEST(MsgYesNo, WindowManagerCloseAndEscapeAnswerNo) {
    Msg_YesNo& box = Msg_YesNo::instance();
    const std::function<void(QDialog*)> closers[] = {
        [](QDialog* b) { b->close(); },
        [](QDialog* b) { QTest::keyClick(b, Qt::Key_Escape); },
    };
    for (const auto& closer : closers) {
        box.setYesNo(true);
        box.setMessage1("m1");
        box.setColor(kColorBlue);
        Seen seen;
        WhenModal(seen, "fraCommandButton", closer);
        box.showModal();
        EXPECT_TRUE(seen.opened);
        EXPECT_FALSE(box.YesNo());
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.Message1(), "");  // closing reset ran
    }
}

TEST(MsgBoxes, ConvenienceFunctionsShowTheirTexts) {
    Seen asked;
    WhenModal(asked, "fraCommandButton", [](QDialog* b) { Click(b, "cmdOK"); });
    EXPECT_TRUE(AskYesNo("上", "下"));
    EXPECT_EQ(asked.text[0], "上");
    EXPECT_EQ(asked.text[1], "下");

    Seen told;
    WhenModal(told, "cmdOK", [](QDialog* b) { Click(b, "cmdOK"); });
    ShowWarning("", "設定しました", kColorBlue);
    EXPECT_EQ(told.text[0], "");
    EXPECT_EQ(told.text[1], "設定しました");
    EXPECT_EQ(told.color[1], QColor(0, 0, 255));
}
