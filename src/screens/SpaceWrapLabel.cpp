#include "SpaceWrapLabel.h"

#include <QPainter>

QStringList WrapAtBlanks(const QString& text, const std::function<int(const QString&)>& widthOf, int width) {
    // Words keep the blanks that follow them, so a blank run stays where it was typed.
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < text.size(); ++i) {
        word += text[i];
        const bool endOfBlanks = text[i] == u' ' && (i + 1 == text.size() || text[i + 1] != u' ');
        if (endOfBlanks) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty()) words << word;

    const auto withoutTrailingBlanks = [](QString s) {
        while (s.endsWith(u' ')) s.chop(1);
        return s;
    };
    QStringList lines;
    QString line;
    for (const QString& w : words) {
        const QString candidate = line + w;
        if (!line.isEmpty() && widthOf(withoutTrailingBlanks(candidate)) > width) {
            lines << withoutTrailingBlanks(line);
            line = w;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty() || lines.isEmpty()) lines << withoutTrailingBlanks(line);
    return lines;
}

void SpaceWrapLabel::paintEvent(QPaintEvent* event) {
    if (!wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    const QFontMetrics metrics = fontMetrics();
    const QStringList lines =
        WrapAtBlanks(text(), [&metrics](const QString& s) { return metrics.horizontalAdvance(s); }, area.width());
    painter.setPen(palette().color(foregroundRole()));
    int y = area.top();
    for (const QString& line : lines) {
        painter.drawText(QRect(area.left(), y, area.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop, line);
        y += metrics.lineSpacing();
    }
}
