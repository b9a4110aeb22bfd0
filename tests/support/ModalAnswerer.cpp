#include "ModalAnswerer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QColor kBlue(0, 0, 255);

bool IsMessageBox(const QWidget* w) {
    return w->objectName() == QLatin1String("Msg_YesNo") || w->objectName() == QLatin1String("Msg_Warning");
}

}  // namespace

ModalAnswerer::ModalAnswerer() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
}

void ModalAnswerer::Next(const QString& objectName, std::function<void(QWidget*)> act) {
    actions_.push_back({objectName, std::move(act)});
}

QStringList ModalAnswerer::Lines2() const {
    QStringList lines;
    for (const SeenBox& box : seen) lines << box.line2;
    return lines;
}

void ModalAnswerer::Tick() {
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || window == handling_) return;
    // The answer is given from a separate zero-delay call, so that a window it opens in turn is
    // answered by this timer again (a timer is not re-entered while its own slot runs).
    if (!actions_.empty() && window->objectName() == actions_.front().objectName) {
        auto act = std::move(actions_.front().act);
        actions_.pop_front();
        handling_ = window;
        QTimer::singleShot(0, window, [this, window, act] {
            handling_ = nullptr;
            act(window);
        });
        return;
    }
    if (!IsMessageBox(window)) return;
    auto* line1 = window->findChild<QLabel*>(QStringLiteral("lblMessage_0"));
    auto* line2 = window->findChild<QLabel*>(QStringLiteral("lblMessage_1"));
    auto* cause = window->findChild<QLabel*>(QStringLiteral("lblCause"));
    const SeenBox box{window->objectName(), line1->text(), line2->text(),
                      line2->palette().color(QPalette::WindowText) == kBlue,
                      cause && !cause->isHidden() ? cause->text() : QString()};
    seen.push_back(box);
    const QString button = plan_.isEmpty() ? QStringLiteral("cmdOK") : plan_.takeFirst();
    handling_ = window;
    QTimer::singleShot(0, window, [this, window, box, button] {
        if (beforeClick) beforeClick(box);
        handling_ = nullptr;
        QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
    });
}

bool WhileModal(QWidget& screen, const std::function<void()>& open, const std::function<void()>& script) {
    bool ran = false;
    QTimer opener;
    opener.setInterval(0);
    QObject::connect(&opener, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != &screen) return;
        opener.stop();
        screen.activateWindow();
        (void)QTest::qWaitForWindowActive(&screen);
        script();
        ran = true;
        if (auto* cancel = screen.findChild<QPushButton*>(QStringLiteral("cmdCancel")))
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    opener.start();
    open();
    return ran;
}

void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QString FocusedControlName(const QWidget& window) {
    const QWidget* focus = window.focusWidget();
    if (!focus) return QString();
    if (qobject_cast<const QComboBox*>(focus->parentWidget())) return focus->parentWidget()->objectName();
    return focus->objectName();
}

QStringList TabOrder(const QWidget& window, const QString& first) {
    QStringList order;
    QWidget* start = window.findChild<QWidget*>(first);
    if (!start) return order;
    QWidget* w = start;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) && !qobject_cast<QComboBox*>(w->parentWidget()))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != start);
    return order;
}
