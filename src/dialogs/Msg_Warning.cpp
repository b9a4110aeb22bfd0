#include "Msg_Warning.h"

#include "MessageBoxCore.h"
#include "WindowHelpers.h"
#include "ui_Msg_Warning.h"

namespace {
constexpr qint32 kDesignRed = 0x000000FF;
}

Msg_Warning& Msg_Warning::instance() {
    return SharedMessageBox<Msg_Warning>([] { return new Msg_Warning; });
}

Msg_Warning::Msg_Warning(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::Msg_Warning>()) {
    ui_->setupUi(this);
    ui_->cmdOK->setFont(UiGothicFont(12, true));
    core_ = std::make_unique<MessageBoxCore>(this, ui_->lblMessage_0, ui_->lblMessage_1, ui_->cmdOK,
                                             OleColorToQColor(kDesignRed));
    connect(ui_->cmdOK, &QPushButton::clicked, this, &Msg_Warning::acknowledge);
    connect(&core_->timer, &QTimer::timeout, this, &Msg_Warning::acknowledge);
}

Msg_Warning::~Msg_Warning() = default;

void Msg_Warning::setMessage1(const QString& text) { core_->message[0] = text; }
void Msg_Warning::setMessage2(const QString& text) { core_->message[1] = text; }
void Msg_Warning::setCause(const QString& text) { core_->cause = text; }
void Msg_Warning::setColor(qint32 color) { core_->color = color; }
void Msg_Warning::setTimerSet(qint64 seconds) { core_->setTimerSeconds(seconds, QStringLiteral("Msg_Warning")); }

int Msg_Warning::showModal() {
    ui_->cmdOK->show();
    core_->load();
    ui_->cmdOK->setDefault(true);
    ui_->cmdOK->setFocus(Qt::OtherFocusReason);
    return exec();
}

void Msg_Warning::acknowledge() {
    if (!isVisible()) return;
    ui_->cmdOK->hide();
    done(Accepted);
}

void Msg_Warning::reject() { acknowledge(); }

void Msg_Warning::done(int result) {
    core_->reset();
    QDialog::done(result);
}

void Msg_Warning::paintEvent(QPaintEvent*) { PaintDialogBorder(this); }

void ShowWarning(const QString& message1, const QString& message2, qint32 color) {
    Msg_Warning& box = Msg_Warning::instance();
    box.setMessage1(message1);
    box.setMessage2(message2);
    box.setColor(color);
    box.showModal();
}

void ShowFailure(const QString& message1, const QString& message2, const QString& cause) {
    Msg_Warning& box = Msg_Warning::instance();
    box.setMessage1(message1);
    box.setMessage2(message2);
    box.setCause(cause);
    box.setColor(0);
    box.showModal();
}
