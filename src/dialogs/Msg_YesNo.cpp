#include "Msg_YesNo.h"

#include "MessageBoxCore.h"
#include "WindowHelpers.h"
#include "ui_Msg_YesNo.h"

namespace {
constexpr qint32 kDesignBlue = 0x00FF0000;
}

Msg_YesNo& Msg_YesNo::instance() {
    return SharedMessageBox<Msg_YesNo>([] { return new Msg_YesNo; });
}

Msg_YesNo::Msg_YesNo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::Msg_YesNo>()) {
    ui_->setupUi(this);
    const QFont buttonFont = UiGothicFont(12, true);
    ui_->cmdOK->setFont(buttonFont);
    ui_->cmdCancel->setFont(buttonFont);
    core_ = std::make_unique<MessageBoxCore>(this, ui_->lblMessage_0, ui_->lblMessage_1, ui_->fraCommandButton,
                                             OleColorToQColor(kDesignBlue));
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { answer(true); });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(&core_->timer, &QTimer::timeout, this, [this] { answer(false); });
}

Msg_YesNo::~Msg_YesNo() = default;

void Msg_YesNo::setMessage1(const QString& text) { core_->message[0] = text; }
QString Msg_YesNo::Message1() const { return core_->message[0]; }
void Msg_YesNo::setMessage2(const QString& text) { core_->message[1] = text; }
QString Msg_YesNo::Message2() const { return core_->message[1]; }
void Msg_YesNo::setColor(qint32 color) { core_->color = color; }
void Msg_YesNo::setTimerSet(qint64 seconds) { core_->setTimerSeconds(seconds, QStringLiteral("Msg_YesNo")); }
bool Msg_YesNo::YesNo() const { return yesNo_; }
void Msg_YesNo::setYesNo(bool value) { yesNo_ = value; }

int Msg_YesNo::showModal() {
    ui_->cmdOK->show();
    ui_->cmdCancel->show();
    core_->load();
    // Answering no is the safe choice, so the focus (and Enter) starts on Cancel.
    ui_->cmdCancel->setDefault(true);
    ui_->cmdCancel->setFocus(Qt::OtherFocusReason);
    return exec();
}

void Msg_YesNo::answer(bool yes) {
    if (!isVisible()) return;
    ui_->cmdOK->hide();
    ui_->cmdCancel->hide();
    yesNo_ = yes;
    done(yes ? Accepted : Rejected);
}

void Msg_YesNo::reject() { answer(false); }

void Msg_YesNo::done(int result) {
    core_->reset();
    QDialog::done(result);
}

void Msg_YesNo::paintEvent(QPaintEvent*) { PaintDialogBorder(this); }

bool AskYesNo(const QString& message1, const QString& message2) {
    Msg_YesNo& box = Msg_YesNo::instance();
    box.setMessage1(message1);
    box.setMessage2(message2);
    box.showModal();
    return box.YesNo();
}
