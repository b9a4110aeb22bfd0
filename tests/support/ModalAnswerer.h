#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

// Answers the program's modal windows in screen tests, from inside their own event loops: a
// zero-interval timer looks at QApplication::activeModalWidget(). A timer fires only while an event
// loop runs, so nothing waits or sleeps when no window opens.
//
// Usage:
//   ModalAnswerer boxes;                       // answers every Msg_YesNo and Msg_Warning with cmdOK
//   boxes.Plan({"cmdOK", "cmdCancel"});        // ... or with these buttons, in this order
//   boxes.Next("frmDialogBox", [](QWidget* chooser) { ... click its cmdOK ... });  // once, any window
//   ShowSomething();
//   EXPECT_EQ(boxes.Lines2(), (QStringList{...}));
struct SeenBox {
    QString kind;  // "Msg_YesNo" or "Msg_Warning"
    QString line1;
    QString line2;
    bool blue = false;  // line 2 drawn in blue (a "finished" notice)
    QString cause;      // the cause line(s) under the message; "" when the box shows none
};

class ModalAnswerer {
public:
    ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    // The buttons that answer the next message boxes, in order; cmdOK once the plan is used up.
    void Plan(const QStringList& buttons) { plan_ = buttons; }
    // The next modal window with that object name is handed to `act` (once) instead of being answered.
    void Next(const QString& objectName, std::function<void(QWidget*)> act);
    // Runs before a message box is answered, after it was recorded.
    std::function<void(const SeenBox&)> beforeClick;

    std::vector<SeenBox> seen;
    QStringList Lines2() const;
    // Actions given to Next that have not run yet.
    size_t PendingActions() const { return actions_.size(); }

private:
    void Tick();
    struct Action {
        QString objectName;
        std::function<void(QWidget*)> act;
    };
    QTimer timer_;
    QStringList plan_;
    std::deque<Action> actions_;
    QPointer<QWidget> handling_;  // the window whose answer is on its way
};

// Calls `open` (which shows `screen` modally and returns when it closes) and runs `script` once the
// screen is the active modal window; then closes it with its cmdCancel button. False when the screen
// never became active.
bool WhileModal(QWidget& screen, const std::function<void()>& open, const std::function<void()>& script);

// Opens a screen with its menu entry's function, runs the script while the screen is the active
// modal window, closes it with 終了 and expects it gone.
template <class Screen>
void WithScreen(Screen& screen, void (*open)(), const std::function<void(Screen&)>& script) {
    EXPECT_TRUE(WhileModal(screen, open, [&] { script(screen); })) << "the screen never became the active window";
    EXPECT_FALSE(screen.isVisible());
}

// The window's child of that type and object name; a test failure when there is none.
template <class T>
T* ChildOf(const QWidget& window, const QString& name) {
    T* widget = window.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}

// The object name of the window's focused control; the line edit inside an editable combo box
// answers with the combo box's name. "" when nothing in the window has the focus.
QString FocusedControlName(const QWidget& window);

// The object names of the window's controls in the order Tab visits them, from the named one on
// (the line edit inside an editable combo box is left out, its combo box counts).
QStringList TabOrder(const QWidget& window, const QString& first);

// Typing as a person would: focus, select all, delete, type.
class QLineEdit;
void TypeInto(QLineEdit* edit, const QString& text);
