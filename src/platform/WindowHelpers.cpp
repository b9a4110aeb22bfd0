#include "WindowHelpers.h"

#include <QFrame>

#include "RaisedError.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRubberBand>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace {

constexpr double kTwipsPerInch = 1440.0;

double LogicalDpi() {
    if (auto* screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchX();
    return 96.0;
}

QScreen* ScreenOf(QWidget* form) {
    QScreen* screen = form ? form->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The window's outer rectangle in the platform's (left, top, right, bottom) order, right and
// bottom exclusive as a window rectangle is given.
QRect WindowRect(QWidget* form) {
    const QRect g = form->frameGeometry();
    return QRect(QPoint(g.left(), g.top()), QPoint(g.left() + g.width(), g.top() + g.height()));
}

// Headless platforms have nothing to look at; drawing there would only keep timers alive.
bool CanDraw() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// A frameless outline that travels from one rectangle to the other. It runs on its own and never
// blocks the caller: the window it belongs to opens or closes at once.
void DrawAnimatedOutline(const AnimationRects& rects) {
    if (!CanDraw()) return;
    const QRect from = rects.source.normalized();
    const QRect to = rects.target.normalized();
    auto* band = new QRubberBand(QRubberBand::Rectangle);
    band->setAttribute(Qt::WA_TransparentForMouseEvents);
    band->setGeometry(from);
    band->show();
    auto* animation = new QVariantAnimation(band);
    animation->setDuration(180);
    animation->setStartValue(from);
    animation->setEndValue(to.isEmpty() ? QRect(to.topLeft(), QSize(1, 1)) : to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, band,
                     [band](const QVariant& value) { band->setGeometry(value.toRect()); });
    QObject::connect(animation, &QVariantAnimation::finished, band, &QObject::deleteLater);
    animation->start();
}

struct KeyInfo {
    int qtKey;
    QString text;
    Qt::KeyboardModifier modifier;  // set for the modifier keys themselves
};

// Virtual-key code -> Qt key. Letters and digits follow their character; codes without a Qt
// counterpart are delivered as Key_unknown with the code kept as the native virtual key.
KeyInfo TranslateVirtualKey(int vk, Qt::KeyboardModifiers held) {
    const bool shift = held & Qt::ShiftModifier;
    switch (vk) {
    case 8: return {Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier};
    case 9: return {shift ? Qt::Key_Backtab : Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier};
    case 13: return {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier};
    case 16: case 160: case 161: return {Qt::Key_Shift, {}, Qt::ShiftModifier};
    case 17: case 162: case 163: return {Qt::Key_Control, {}, Qt::ControlModifier};
    case 18: case 164: case 165: return {Qt::Key_Alt, {}, Qt::AltModifier};
    case 91: case 92: return {Qt::Key_Meta, {}, Qt::MetaModifier};
    case 19: return {Qt::Key_Pause, {}, Qt::NoModifier};
    case 20: return {Qt::Key_CapsLock, {}, Qt::NoModifier};
    case 27: return {Qt::Key_Escape, QStringLiteral("\x1b"), Qt::NoModifier};
    case 32: return {Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier};
    case 33: return {Qt::Key_PageUp, {}, Qt::NoModifier};
    case 34: return {Qt::Key_PageDown, {}, Qt::NoModifier};
    case 35: return {Qt::Key_End, {}, Qt::NoModifier};
    case 36: return {Qt::Key_Home, {}, Qt::NoModifier};
    case 37: return {Qt::Key_Left, {}, Qt::NoModifier};
    case 38: return {Qt::Key_Up, {}, Qt::NoModifier};
    case 39: return {Qt::Key_Right, {}, Qt::NoModifier};
    case 40: return {Qt::Key_Down, {}, Qt::NoModifier};
    case 45: return {Qt::Key_Insert, {}, Qt::NoModifier};
    case 46: return {Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier};
    default: break;
    }
    if (vk >= '0' && vk <= '9') return {Qt::Key_0 + (vk - '0'), QString(QChar(vk)), Qt::NoModifier};
    if (vk >= 'A' && vk <= 'Z') {
        const QChar c(shift ? vk : vk - 'A' + 'a');
        return {Qt::Key_A + (vk - 'A'), QString(c), Qt::NoModifier};
    }
    if (vk >= 96 && vk <= 105) return {Qt::Key_0 + (vk - 96), QString(QChar('0' + vk - 96)), Qt::NoModifier};
    if (vk >= 112 && vk <= 135) return {Qt::Key_F1 + (vk - 112), {}, Qt::NoModifier};
    return {Qt::Key_unknown, {}, Qt::NoModifier};
}

// The widget that has the keyboard now; a key stroke goes where a real one would.
QWidget* KeyTarget() {
    if (QWidget* w = QApplication::focusWidget()) return w;
    return QApplication::activeWindow();
}

void DeliverKey(QEvent::Type type, int vk, Qt::KeyboardModifiers held) {
    const KeyInfo info = TranslateVirtualKey(vk, held);
    QWidget* target = KeyTarget();
    if (!target) return;
    const bool keypad = vk >= 96 && vk <= 105;
    QKeyEvent event(type, info.qtKey, held | (keypad ? Qt::KeypadModifier : Qt::NoModifier),
                    0, static_cast<quint32>(vk), 0, info.text);
    QApplication::sendEvent(target, &event);
}

}  // namespace

int TwipsToPixels(int twips) {
    return static_cast<int>(std::lround(twips * LogicalDpi() / kTwipsPerInch));
}

int PixelsToTwips(int pixels) {
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / LogicalDpi()));
}

QPoint TwipsToPixels(int leftTwips, int topTwips) { return QPoint(TwipsToPixels(leftTwips), TwipsToPixels(topTwips)); }

QSize DialogClientSize(int widthTwips, int heightTwips) {
    return QSize(TwipsToPixels(widthTwips) - 6, TwipsToPixels(heightTwips) - 30);
}

QColor OleColorToQColor(qint32 color) {
    const quint32 value = static_cast<quint32>(color);
    if (value & 0x80000000u) {
        // System colours: the few the program uses map to the palette's roles.
        const QPalette palette = QApplication::palette();
        switch (value & 0xFFu) {
        case 0x05: return palette.color(QPalette::Base);
        case 0x08: return palette.color(QPalette::Text);
        case 0x0F: return palette.color(QPalette::Button);
        case 0x12: return palette.color(QPalette::ButtonText);
        default: return palette.color(QPalette::WindowText);
        }
    }
    return QColor(value & 0xFFu, (value >> 8) & 0xFFu, (value >> 16) & 0xFFu);
}

namespace {

const QStringList kGothicFamilies{QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")};
const QStringList kMinchoFamilies{QStringLiteral("ＭＳ 明朝"), QStringLiteral("MS Mincho"), QStringLiteral("IPAMincho")};

QFont FontOf(const QStringList& families, qreal pointSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void SetWindowTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

}  // namespace

QFont UiGothicFont(qreal pointSize, bool bold) { return FontOf(kGothicFamilies, pointSize, bold); }

QFont UiMinchoFont(qreal pointSize, bool bold) { return FontOf(kMinchoFamilies + kGothicFamilies, pointSize, bold); }

void SetTextColor(QWidget* widget, qint32 color) { SetWindowTextColor(widget, OleColorToQColor(color)); }

void StyleCaption(QWidget* label, qreal pointSize, bool bold) {
    label->setFont(UiGothicFont(pointSize, bold));
    SetTextColor(label, kCaptionColor);
}

namespace {

class SelectAllFilter : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        auto* field = static_cast<QLineEdit*>(watched);
        // A click places the caret after the focus arrived (and a click into a selection clears it),
        // so select once it has; otherwise at once, before any key typed next.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, field, [field] {
                if (field->hasFocus()) field->selectAll();
            });
        else
            field->selectAll();
        return false;
    }
};

}  // namespace

void SelectAllOnFocus(QLineEdit* field) {
    // Found by name: the filter class has no meta-object of its own to search by.
    const QString name = QStringLiteral("SelectAllOnFocus");
    if (!field || field->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new SelectAllFilter(field);
    filter->setObjectName(name);
    field->installEventFilter(filter);
}

void SetEtchedLines(QFrame* darkLine, QFrame* whiteLine) {
    SetWindowTextColor(darkLine, QColor(128, 128, 128));
    SetWindowTextColor(whiteLine, Qt::white);
}

QPoint CenteredPosition(const QRect& screen, const QSize& window) {
    // Half of the difference, so a window larger than the screen gets a negative position.
    const double left = (screen.width() - window.width()) / 2.0;
    const double top = (screen.height() - window.height()) / 2.0;
    return screen.topLeft() + QPoint(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
}

void CenterForm(QWidget* form) {
    if (!form) return;
    QScreen* screen = ScreenOf(form);
    if (!screen) return;
    form->move(CenteredPosition(screen->geometry(), form->frameGeometry().size()));
}

AnimationRects OpenAnimationRects(const QRect& window) {
    AnimationRects rects;
    rects.target = window;
    rects.source = QRect(QPoint(window.right(), window.bottom()), QPoint(window.left(), window.top()));
    return rects;
}

AnimationRects CloseAnimationRects(const QRect& window, int screenWidthTwips, int screenHeightTwips, int corner) {
    const int width = static_cast<int>(std::lround(screenWidthTwips / double(kTwipsPerPixelAt96)));
    const int height = static_cast<int>(std::lround(screenHeightTwips / double(kTwipsPerPixelAt96)));
    QPoint point(0, 0);
    switch (corner) {
    case 2: point = QPoint(width, 0); break;
    case 3: point = QPoint(0, height); break;
    case 4: point = QPoint(width, height); break;
    default: break;
    }
    AnimationRects rects;
    rects.source = window;
    rects.target = QRect(point, point);
    return rects;
}

void AnimateOpen(QWidget* form) {
    if (!form) return;
    DrawAnimatedOutline(OpenAnimationRects(WindowRect(form)));
}

void AnimateClose(QWidget* form) {
    if (!form) return;
    QScreen* screen = ScreenOf(form);
    if (!screen) return;
    // The corner is taken from the screen's real size in pixels (x 15 twips), so the outline
    // always ends in a corner whatever the screen's resolution.
    const QRect area = screen->geometry();
    const int corner = static_cast<int>(QRandomGenerator::global()->bounded(4)) + 1;
    AnimationRects rects = CloseAnimationRects(WindowRect(form), area.width() * kTwipsPerPixelAt96,
                                               area.height() * kTwipsPerPixelAt96, corner);
    rects.target.translate(area.topLeft());
    DrawAnimatedOutline(rects);
}

void SendKeyStrokes(const QVector<int>& keys) {
    // Every code is checked before the first press, so a bad code never leaves keys held down.
    for (int key : keys) {
        if (key < 0 || key > 255)
            throw RaisedError(kErrOverflow, QStringLiteral("SendKeyStrokes"), QStringLiteral("オーバーフローしました。"));
    }
    Qt::KeyboardModifiers held;
    for (int key : keys) {
        const KeyInfo info = TranslateVirtualKey(key, held);
        held |= info.modifier;  // a modifier's own press already carries its flag
        DeliverKey(QEvent::KeyPress, key, held);
    }
    for (int key : keys) {
        const KeyInfo info = TranslateVirtualKey(key, held);
        held &= ~Qt::KeyboardModifiers(info.modifier);
        DeliverKey(QEvent::KeyRelease, key, held);
    }
}

void EnterAsTab::install(QWidget* dialog) {
    if (!dialog || dialog->findChild<EnterAsTab*>(QString(), Qt::FindDirectChildrenOnly)) return;
    // The filter sits on the application so the dialog sees every key before its controls do
    // (controls added later included); it goes away with the dialog.
    auto* filter = new EnterAsTab(dialog);
    qApp->installEventFilter(filter);
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    auto* dialog = qobject_cast<QWidget*>(parent());
    auto* widget = static_cast<QWidget*>(watched);
    if (!dialog || (widget != dialog && !dialog->isAncestorOf(widget))) return false;
    // A focused push button still answers Enter by pressing itself.
    if (qobject_cast<QPushButton*>(widget)) return false;
    SendKeyStrokes({9});
    return true;
}
