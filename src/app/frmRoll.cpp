#include "frmRoll.h"

#include "OuterSize.h"
#include "RaisedError.h"
#include "WindowHelpers.h"
#include "basInformationRetrieval.h"
#include "basMain.h"

#include <QLabel>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

QStringList StaffRollLines(const CreditTexts& tanto, const QString& machineName, const QString& version) {
    auto credit = [&tanto](int i) { return tanto[i].isEmpty() ? kDefaultCreditName : tanto[i]; };
    const QStringList gap(5, QString());
    QStringList lines{QStringLiteral("■■ Velmora Ver") + version + QStringLiteral("■■")};
    const struct { const char* heading; QString name; } entries[] = {
        {"★★ 発案 ★★", credit(0)},           {"★★ デザイン ★★", credit(1)},
        {"★★ コーディング ★★", credit(2)},   {"★★ 効果音 ★★", machineName},
        {"★★ テスト ★★", credit(3)},         {"★★ デバッグ ★★", credit(4)},
        {"★★ 製作・著作権 ★★", kProducerName},
    };
    for (const auto& entry : entries) lines << gap << QString::fromUtf8(entry.heading) << QString() << entry.name;
    return lines;
}

void CheckCreditIndex(int index, const QString& source) {
    if (index < 0 || index > 4)
        throw RaisedError(kErrSubscriptOutOfRange, source, QStringLiteral("インデックスが有効範囲にありません。"));
}

frmRoll::frmRoll(QWidget* parent) : QDialog(parent), picStaffRoll_(new QLabel(this)) {
    setObjectName(QStringLiteral("frmRoll"));
    setWindowTitle(QStringLiteral("Velmora"));
    picStaffRoll_->setObjectName(QStringLiteral("picStaffRoll"));
    // Clicks on the canvas go to the window too: anywhere closes the roll.
    picStaffRoll_->setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setObjectName(QStringLiteral("Timer1"));
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &frmRoll::Timer1Tick);
}

void frmRoll::setTanto(int index, const QString& text) {
    CheckCreditIndex(index, QStringLiteral("frmRoll.Tanto"));
    tanto_[index] = text;
}

void frmRoll::showEvent(QShowEvent* event) {
    if (!loaded_) load();
    QDialog::showEvent(event);
}

void frmRoll::load() {
    loaded_ = true;
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    SetOuterSize(this, QSize(screen.width() * 2 / 3, screen.height() * 2 / 3), true);

    // The canvas starts just below the visible area: its top is the window's outer height.
    const int canvasWidth = screen.width() / 2;
    const int windowHeight = frameGeometry().height();
    picStaffRoll_->setGeometry((frameGeometry().width() - canvasWidth) / 2, windowHeight, canvasWidth,
                               TwipsToPixels(kStaffRollHeightTwips));
    lines_ = StaffRollLines(tanto_, GetMachineName(), gVersion);
    printLines(lines_);

    timer_.setInterval(kStaffRollTickMs);
    timer_.start();
}

void frmRoll::printLines(const QStringList& lines) {
    // Drawn once into a picture that the canvas keeps, so nothing is redrawn while it moves.
    QPixmap canvas(picStaffRoll_->size());
    canvas.fill(palette().color(QPalette::Window));
    QPainter painter(&canvas);
    painter.setFont(UiGothicFont(11));
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(painter.font());
    int y = 0;
    for (const QString& line : lines) {
        const int x = (canvas.width() - metrics.horizontalAdvance(line)) / 2;
        painter.drawText(x, y + metrics.ascent(), line);
        y += metrics.lineSpacing();
    }
    painter.end();
    picStaffRoll_->setPixmap(canvas);
}

void frmRoll::Timer1Tick() {
    if (picStaffRoll_->y() + picStaffRoll_->height() > 0) {
        picStaffRoll_->move(picStaffRoll_->x(), picStaffRoll_->y() - kStaffRollStepPixels);
        return;
    }
    timer_.stop();
    close();
}

void frmRoll::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) close();
    QDialog::mouseReleaseEvent(event);
}
