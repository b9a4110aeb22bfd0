#include "MessageBoxCore.h"

#include "RaisedError.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionFrame>
#include <qdrawutil.h>

#include <limits>

bool ApplyLineWidthRule(MessageLayout& layout, const int lineWidth[2], int changedLine, int buttonsWidth) {
    if (lineWidth[changedLine] <= layout.windowWidth) return false;
    layout.windowWidth = lineWidth[changedLine] + TwipsToPixels(200);
    for (int i = 0; i < 2; ++i) layout.lineLeft[i] = (layout.windowWidth - lineWidth[i]) / 2;
    layout.buttonsLeft = (layout.windowWidth - buttonsWidth) / 2;
    return true;
}

MessageBoxCore::MessageBoxCore(QDialog* window, QLabel* line0, QLabel* line1, QWidget* buttonRow, QColor designColor)
    : window_(window), lines_{line0, line1}, buttonRow_(buttonRow), designColor_(designColor) {
    const QFont lineFont = UiGothicFont(9, true);
    for (QLabel* line : lines_) {
        line->setFont(lineFont);
        line->setAttribute(Qt::WA_TranslucentBackground);
    }
    designSize_ = window->size();
    for (int i = 0; i < 2; ++i) designLine_[i] = lines_[i]->geometry();
    designButtons_ = buttonRow->geometry();
    timer.setObjectName(QStringLiteral("Timer1"));
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
}

void MessageBoxCore::setTimerSeconds(qint64 seconds, const QString& source) {
    const qint64 ms = seconds * 1000;
    if (ms > std::numeric_limits<qint32>::max() || ms < std::numeric_limits<qint32>::min())
        throw RaisedError(kErrOverflow, source, QStringLiteral("オーバーフローしました。"));
    timerMs = static_cast<qint32>(ms);
}

void MessageBoxCore::setLineText(int index, const QString& text) {
    QLabel* label = lines_[index];
    // The label sizes itself to its text around its own centre, as a centred auto-size label does.
    const int centre2 = 2 * label->x() + label->width();
    label->setText(text);
    label->adjustSize();
    label->move((centre2 - label->width()) / 2, label->y());

    MessageLayout layout{window_->width(), {lines_[0]->x(), lines_[1]->x()}, buttonRow_->x()};
    const int widths[2] = {lines_[0]->width(), lines_[1]->width()};
    if (!ApplyLineWidthRule(layout, widths, index, buttonRow_->width())) return;
    window_->setFixedSize(layout.windowWidth, window_->height());
    for (int i = 0; i < 2; ++i) lines_[i]->move(layout.lineLeft[i], lines_[i]->y());
    buttonRow_->move(layout.buttonsLeft, buttonRow_->y());
}

void MessageBoxCore::load() {
    // Every showing starts from the design, as a freshly loaded window does.
    window_->setFixedSize(designSize_);
    for (int i = 0; i < 2; ++i) lines_[i]->setGeometry(designLine_[i]);
    buttonRow_->setGeometry(designButtons_);

    setLineText(0, message[0].trimmed());
    setLineText(1, message[1].trimmed());

    const QColor textColor = color != 0 ? OleColorToQColor(color) : designColor_;
    for (QLabel* label : lines_) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, textColor);
        label->setPalette(palette);
    }

    timer.stop();
    // Zero and below: no auto-close.
    if (timerMs > 0) {
        timer.setInterval(timerMs);
        timer.start();
    }

    CenterForm(window_);
    AnimateOpen(window_);
    QApplication::beep();
}

void MessageBoxCore::reset() {
    timer.stop();
    message[0].clear();
    message[1].clear();
    color = 0;
    timerMs = 0;
}

void PaintDialogBorder(QWidget* window) {
    QPainter painter(window);
    qDrawWinPanel(&painter, window->rect(), window->palette(), false);
}
