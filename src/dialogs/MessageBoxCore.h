#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

class QDialog;
class QLabel;
class QWidget;

// Where the line-width rule puts things. All values in pixels.
struct MessageLayout {
    int windowWidth;
    int lineLeft[2];
    int buttonsLeft;
};

// The line-width rule: a line wider than the window widens it to the line's width + 200 twips
// and then both lines and the button row are centred; otherwise nothing moves. The window never
// narrows. Returns false when nothing moves.
bool ApplyLineWidthRule(MessageLayout& layout, const int lineWidth[2], int changedLine, int buttonsWidth);

// The one shared instance of a message box class, made by `make` on first use (the boxes keep their
// constructors to themselves). It is kept for the life of the program and goes with the event loop,
// before the application.
template <class Box, class Make>
Box& SharedMessageBox(Make make) {
    static QPointer<Box> shared;
    if (!shared) {
        shared = make();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, shared.data(), &QObject::deleteLater);
    }
    return *shared;
}

// Holds a message box's common parts: its two auto-sized lines, its button row, its design
// layout and colour, its auto-close timer and the values the caller sets before showing.
// A failure's cause (the database's or utility's own error line, a log file) goes under the two
// lines in a smaller plain font and the same colour (label lblCause); the window grows to hold it
// and the buttons move down. Without a cause the box keeps its design.
// Constructing it gives the two lines their font and a see-through background before it records
// the design layout.
class MessageBoxCore {
public:
    MessageBoxCore(QDialog* window, QLabel* line0, QLabel* line1, QWidget* buttonRow, QColor designColor);

    QString message[2];
    QString cause;
    qint32 color = 0;
    qint32 timerMs = 0;

    // Seconds -> milliseconds; raises RaisedError(kErrOverflow) when it does not fit, keeping the value.
    void setTimerSeconds(qint64 seconds, const QString& source);

    // Loading: design layout, trimmed texts through the line-width rule, colour, timer, centring,
    // opening animation and the beep.
    void load();
    // Closing: the values the caller set go back to empty.
    void reset();

    QTimer timer;

private:
    void setLineText(int index, const QString& text);
    void placeCause(const QString& text);

    QDialog* window_;
    QLabel* lines_[2];
    QLabel* cause_;
    QWidget* buttonRow_;
    QColor designColor_;
    QSize designSize_;
    QRect designLine_[2];
    QRect designButtons_;
};

// The frame a fixed dialog has; these boxes have no title bar, so they draw it themselves.
void PaintDialogBorder(QWidget* window);
