#pragma once

#include <QLabel>
#include <QStringList>
#include <functional>

// A label that, when word wrap is on, breaks its lines only at blanks, as the system's own labels
// do with Japanese text; Qt would otherwise break between any two Japanese characters. The text
// itself is left as set.
class SpaceWrapLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The lines a text wraps into at the given width when breaking only at blanks; each line without
// its trailing blanks. A word wider than the width stands alone on its line.
QStringList WrapAtBlanks(const QString& text, const std::function<int(const QString&)>& widthOf, int width);
