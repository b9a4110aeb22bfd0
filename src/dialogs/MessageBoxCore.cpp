#include "MessageBoxCore.h"

#include "RaisedError.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionFrame>
#include <qdrawutil.h>

#include <algorithm>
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
    cause_ = new QLabel(window);
    cause_->setObjectName(QStringLiteral("lblCause"));
    cause_->setFont(UiGothicFont(9, false));
    cause_->setTextFormat(Qt::PlainText);
    cause_->setWordWrap(true);
    cause_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    cause_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cause_->setAttribute(Qt::WA_TranslucentBackground);
    cause_->hide();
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

void MessageBoxCore::placeCause(const QString& text) {
    cause_->setText(text);
    cause_->setVisible(!text.isEmpty());
    if (text.isEmpty()) return;
    // As wide as its longest line allows, up to a limit beyond which it wraps; the window widens
    // for it as for a long message line, and everything is centred again.
    const int margin = designLine_[1].x();
    constexpr int kWidestCause = 720;
    int natural = 0;
    for (const QString& line : text.split('\n'))
        natural = std::max(natural, cause_->fontMetrics().horizontalAdvance(line));
    const int width = std::min(natural + 2 * margin, kWidestCause);
    if (width > window_->width()) {
        window_->setFixedWidth(width);
        for (QLabel* line : lines_) line->move((width - line->width()) / 2, line->y());
        buttonRow_->move((width - buttonRow_->width()) / 2, buttonRow_->y());
    }
    const int causeWidth = window_->width() - 2 * margin;
    const int gap = designLine_[1].top() - designLine_[0].bottom();
    const int top = lines_[1]->geometry().bottom() + gap;
    cause_->setGeometry(margin, top, causeWidth, cause_->heightForWidth(causeWidth));
    const int grow = cause_->height() + gap;
    window_->setFixedHeight(window_->height() + grow);
    buttonRow_->move(buttonRow_->x(), buttonRow_->y() + grow);
}

void MessageBoxCore::load() {
    // Every showing starts from the design, as a freshly loaded window does.
    window_->setFixedSize(designSize_);
    for (int i = 0; i < 2; ++i) lines_[i]->setGeometry(designLine_[i]);
    buttonRow_->setGeometry(designButtons_);

    setLineText(0, message[0].trimmed());
    setLineText(1, message[1].trimmed());
    placeCause(cause.trimmed());

    const QColor textColor = color != 0 ? OleColorToQColor(color) : designColor_;
    for (QLabel* label : {lines_[0], lines_[1], cause_}) {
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
    cause.clear();
    color = 0;
    timerMs = 0;
}

void PaintDialogBorder(QWidget* window) {
    QPainter painter(window);
    qDrawWinPanel(&painter, window->rect(), window->palette(), false);
}
