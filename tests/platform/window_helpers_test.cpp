#include "RaisedError.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Records the key events a widget receives: (type, key, modifiers).
struct KeyLog : QObject {
    struct Entry {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    std::vector<Entry> entries;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            entries.push_back({e->type(), k->key(), k->modifiers()});
        }
        return false;
    }
};

// A dialog with three fields and a default button, shown and active.
struct FieldsDialog {
    QDialog dialog;
    QLineEdit* field[3];
    QPushButton* ok;
    int okClicks = 0;
    FieldsDialog() {
        auto* layout = new QVBoxLayout(&dialog);
        for (auto*& f : field) layout->addWidget(f = new QLineEdit(&dialog));
        ok = new QPushButton("OK", &dialog);
        ok->setDefault(true);
        layout->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    void focus(int i) {
        field[i]->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field[i]; }));
    }
};

}  // namespace

TEST(AnimationRects, OpenSourceIsTheWindowMirrored) {
    const QRect window(QPoint(100, 50), QPoint(500, 350));
    const AnimationRects rects = OpenAnimationRects(window);
    EXPECT_EQ(rects.target, window);
    EXPECT_EQ(rects.source.left(), 500);
    EXPECT_EQ(rects.source.top(), 350);
    EXPECT_EQ(rects.source.right(), 100);
    EXPECT_EQ(rects.source.bottom(), 50);
}

TEST(AnimationRects, CloseTargetsTheCornerOfA1024x768Screen) {
    const QRect window(QPoint(10, 20), QPoint(300, 200));
    const struct { int corner; QPoint point; } cases[] = {
        {1, {0, 0}}, {2, {1024, 0}}, {3, {0, 768}}, {4, {1024, 768}}};
    for (const auto& c : cases) {
        const AnimationRects rects = CloseAnimationRects(window, 15360, 11520, c.corner);
        EXPECT_EQ(rects.source, window) << c.corner;
        EXPECT_EQ(rects.target.topLeft(), c.point) << c.corner;
        EXPECT_EQ(rects.target.bottomRight(), c.point) << c.corner;  // a single point
    }
}

TEST(CenterForm, WindowWiderThanTheScreenGetsANegativeLeft) {
    QWidget window;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.resize(screen.width() + 200, 100);
    CenterForm(&window);
    EXPECT_EQ(window.x(), screen.x() - 100);
    EXPECT_EQ(window.y(), screen.y() + (screen.height() - 100) / 2);
}

TEST(Twips, FifteenTwipsPerPixelAt96Dpi) {
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchX(), 96.0);
    EXPECT_EQ(TwipsToPixels(1440), 96);
    EXPECT_EQ(TwipsToPixels(200), 13);
    EXPECT_EQ(TwipsToPixels(5880), 392);
    EXPECT_EQ(PixelsToTwips(392), 5880);
}

TEST(OleColor, BlueByteIsHighest) {
    EXPECT_EQ(OleColorToQColor(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(OleColorToQColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(OleColorToQColor(0x00800000), QColor(0, 0, 128));
}

TEST(SendKeyStrokes, ShiftTabChordMovesFocusBackwards) {
    FieldsDialog d;
    d.focus(1);
    KeyLog log;
    for (auto* f : d.field) f->installEventFilter(&log);

    SendKeyStrokes({16, 9});

    EXPECT_EQ(QApplication::focusWidget(), d.field[0]);
    // Shift down, Tab down (as Qt delivers Shift+Tab), Shift up, Tab up.
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].type, QEvent::KeyPress);
    EXPECT_EQ(log.entries[0].key, Qt::Key_Shift);
    EXPECT_EQ(log.entries[1].type, QEvent::KeyPress);
    EXPECT_EQ(log.entries[1].key, Qt::Key_Backtab);
    EXPECT_TRUE(log.entries[1].modifiers & Qt::ShiftModifier);
    EXPECT_EQ(log.entries[2].type, QEvent::KeyRelease);
    EXPECT_EQ(log.entries[2].key, Qt::Key_Shift);
    EXPECT_EQ(log.entries[3].type, QEvent::KeyRelease);
    EXPECT_EQ(log.entries[3].key, Qt::Key_Tab);
    EXPECT_FALSE(log.entries[3].modifiers & Qt::ShiftModifier);
}

TEST(SendKeyStrokes, CodeOutsideAByteRaisesOverflowAndSendsNothing) {
    FieldsDialog d;
    d.focus(0);
    KeyLog log;
    d.field[0]->installEventFilter(&log);
    for (int bad : {256, -1}) {
        try {
            SendKeyStrokes({65, bad});
            ADD_FAILURE() << "no error for " << bad;
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.number(), kErrOverflow);
        }
    }
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(d.field[0]->text().isEmpty());
}

TEST(EnterAsTab, EnterMovesFocusInsertsNothingAndPressesNoButton) {
    FieldsDialog d;
    EnterAsTab::install(&d.dialog);
    d.focus(0);
    d.field[0]->setText("abc");

    QTest::keyClick(d.field[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.field[1]);
    QTest::keyClick(d.field[1], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), d.field[2]);

    EXPECT_EQ(d.field[0]->text(), "abc");
    EXPECT_TRUE(d.field[1]->text().isEmpty());
    EXPECT_EQ(d.okClicks, 0);
    EXPECT_TRUE(d.dialog.isVisible());

    // Other keys still reach the field.
    QTest::keyClick(d.field[2], Qt::Key_X);
    EXPECT_EQ(d.field[2]->text(), "x");

    // A focused button is still pressed by Enter.
    d.ok->setFocus();
    QTest::keyClick(d.ok, Qt::Key_Return);
    EXPECT_EQ(d.okClicks, 1);
}

TEST(SelectAllOnFocus, KeyboardAndMouseFocusSelectTheWholeText) {
    FieldsDialog d;
    for (QLineEdit* f : d.field) {
        f->setText("some text");
        SelectAllOnFocus(f);
    }
    d.focus(0);
    // Focus given by the program (the field itself selects only for Tab).
    d.field[1]->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(d.field[1]->selectedText(), "some text");
    QTest::keyClick(d.field[1], Qt::Key_A);  // typed over the selection
    EXPECT_EQ(d.field[1]->text(), "a");

    QTest::mouseClick(d.field[2], Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.field[2]->selectedText() == "some text"; }));
}
