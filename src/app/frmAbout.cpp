#include "frmAbout.h"

#include "Msg_Warning.h"
#include "RaisedError.h"
#include "WindowHelpers.h"
#include "basMain.h"
#include "basRelateExecute.h"
#include "frmRoll.h"
#include "ui_frmAbout.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::frmAbout>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(size());
    setFont(UiGothicFont(9));
    ui_->lblTitle->setFont(UiGothicFont(16, true));
    ui_->lblVersion->setFont(UiGothicFont(10, true));
    SetTextColor(ui_->lblTitle, kCaptionColor);
    SetEtchedLines(ui_->Line1_0, ui_->Line1_1);
    ui_->picIcon->setCursor(Qt::PointingHandCursor);
    ui_->Text_0->setText(kContactAddress);
    ui_->Text_1->setText(kContactMail);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    for (QWidget* w : {static_cast<QWidget*>(ui_->picIcon), static_cast<QWidget*>(ui_->Text_0),
                       static_cast<QWidget*>(ui_->Text_1)})
        w->installEventFilter(this);
}

frmAbout::~frmAbout() = default;

void frmAbout::setPreForm(QWidget* form) { preForm_ = form; }

void frmAbout::setTanto(int index, const QString& text) {
    CheckCreditIndex(index, QStringLiteral("frmAbout.Tanto"));
    tanto_[index] = text;
}

void frmAbout::showEvent(QShowEvent* event) {
    if (!loaded_) load();
    QDialog::showEvent(event);
    AnimateOpen(this);
}

void frmAbout::load() {
    loaded_ = true;
    ui_->lblTitle->setText(QStringLiteral("Velmora"));
    ui_->lblVersion->setText(QStringLiteral("Ver ") + gVersion);
    ui_->lblMessage->setText(kAboutMessage);
    const QIcon icon = preForm_ ? preForm_->windowIcon() : QIcon();
    setWindowIcon(icon);
    ui_->picIcon->setPixmap(icon.pixmap(ui_->picIcon->size()));
    ui_->cmdOK->setFocus();
    CenterForm(this);
}

void frmAbout::done(int result) {
    // Whatever busy pointer was left set, the program returns to the normal one.
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    AnimateClose(this);
    QDialog::done(result);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->picIcon && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        showStaffRoll();
        return true;
    }
    if (event->type() == QEvent::FocusIn && (watched == ui_->Text_0 || watched == ui_->Text_1)) {
        // Only a move of the focus by the user opens the contact; the focus coming back when this
        // window is active again (after the browser or a message box) does not open it once more.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            contact(watched == ui_->Text_0 ? 0 : 1);
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::contact(int index) {
    QLineEdit* field = index == 0 ? ui_->Text_0 : ui_->Text_1;
    field->selectAll();
    const QString target = (index == 1 ? QStringLiteral("mailto:") : QString()) + field->text().trimmed();
    try {
        StringExecute(target);
    } catch (const RaisedError& error) {
        ShowWarning(QString(), error.description());
    }
}

void frmAbout::showStaffRoll() {
    frmRoll roll(this);
    for (int i = 0; i < 5; ++i) roll.setTanto(i, tanto_[i]);
    roll.exec();
}
