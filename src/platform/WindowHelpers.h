#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

class QFrame;
class QLineEdit;
class QWidget;

// Window and key helpers that every window of the program uses. They live in platform (not app)
// because the message boxes and the chooser need them too.
//
// Usage in a screen's constructor and load:
//   StyleCaption(ui->Label1, 9.75);  SelectAllOnFocus(ui->txtExport);  EnterAsTab::install(this);
//   setFixedSize(DialogClientSize(5520, 3480));  ui->Frame1->move(TwipsToPixels(90, 690));  CenterForm(this);

void CenterForm(QWidget* form);     // centres the window on its screen (may go negative)
// Where CenterForm puts a window of that outer size on that screen area.
QPoint CenteredPosition(const QRect& screen, const QSize& window);
void AnimateOpen(QWidget* form);    // outline animation from the mirrored rectangle to the window
void AnimateClose(QWidget* form);   // outline animation from the window to a random screen corner

// The rectangles of the animations, computed in pixels as (left, top, right, bottom).
struct AnimationRects {
    QRect source;  // QRect holds left/top/right/bottom exactly as given (no normalising)
    QRect target;
};
AnimationRects OpenAnimationRects(const QRect& window);
// corner 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right; screen size in twips
AnimationRects CloseAnimationRects(const QRect& window, int screenWidthTwips, int screenHeightTwips, int corner);

// Presses every key in order, then releases them in the same order, posted to the focused widget.
// Virtual-key codes (9 Tab, 13 Enter, 16 Shift, ...). Raises RaisedError(kErrOverflow) outside 0..255.
void SendKeyStrokes(const QVector<int>& keys);

// Key preview: installed on a dialog, Enter (and the keypad Enter) becomes a Tab key stroke and is
// swallowed, so focus moves to the next control and nothing is submitted or typed. A push button
// that has the focus keeps Enter and is pressed by it.
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* dialog);
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
private:
    using QObject::QObject;
};

// The window designs are measured in twips, 1/1440 inch: 15 twips per pixel at 96 DPI.
inline constexpr int kTwipsPerPixelAt96 = 15;
// Twips <-> pixels at the screen's logical DPI.
int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);
QPoint TwipsToPixels(int leftTwips, int topTwips);
// The client area of a fixed dialog whose outer size is given in twips: the outer size less a
// dialog frame of 3 pixels on each side and a caption bar of 24 pixels.
QSize DialogClientSize(int widthTwips, int heightTwips);
// The client area of a fixed tool window whose outer size is given in twips, taken at 96 DPI: the
// outer size less a tool-window frame of 3 pixels on each side and a caption bar of 18 pixels.
constexpr QSize ToolWindowClientSize(int widthTwips, int heightTwips) {
    return QSize(widthTwips / kTwipsPerPixelAt96 - 6, heightTwips / kTwipsPerPixelAt96 - 24);
}

// Field captions of the input screens: dark blue (00800000) in the Gothic face.
inline constexpr qint32 kCaptionColor = 0x00800000;
void StyleCaption(QWidget* label, qreal pointSize, bool bold = false);

// The whole text of the field is selected whenever it gains the focus: at once for the keyboard,
// and once a mouse click has placed its caret.
void SelectAllOnFocus(QLineEdit* field);

// A colour value 00BBGGRR (or a system colour 800000xx) as a QColor.
QColor OleColorToQColor(qint32 color);

// The program's Gothic face: "ＭＳ ゴシック" where it exists, its stand-ins elsewhere.
QFont UiGothicFont(qreal pointSize, bool bold = false);
// The Mincho face "ＭＳ 明朝" or its stand-ins, falling back to the Gothic faces.
QFont UiMinchoFont(qreal pointSize, bool bold = false);

// Text colour of a label (or any widget drawing WindowText) from a value 00BBGGRR.
void SetTextColor(QWidget* widget, qint32 color);

// An etched separator drawn as two lines: dark above, white below.
void SetEtchedLines(QFrame* darkLine, QFrame* whiteLine);
