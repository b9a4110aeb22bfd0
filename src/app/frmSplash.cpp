#include "frmSplash.h"

#include "AppLogo.h"
#include "WindowHelpers.h"
#include "basMain.h"
#include "ui_frmSplash.h"

#include <QKeyEvent>

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::frmSplash>()) {
    ui_->setupUi(this);
    setWindowIcon(VelmoraIcon());
    ui_->imgLogo->setPixmap(VelmoraLogo(ui_->imgLogo->width()));
    ui_->lblProductName->setFont(UiGothicFont(28, true));
    ui_->lblCompanyProduct->setFont(UiGothicFont(12, true));
    ui_->lblVersion->setFont(UiGothicFont(10, true));
    for (QLabel* label : {ui_->lblPlatform, ui_->lblWarning, ui_->lblCopyright}) label->setFont(UiGothicFont(9));
    SetTextColor(ui_->lblProductName, 0x00800000);

    // Loading.
    timer_.setObjectName(QStringLiteral("Timer1"));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &frmSplash::openMainWindow);
    ui_->lblVersion->setText(QStringLiteral("ﾊﾞｰｼﾞｮﾝ ") + gVersion);
    ui_->lblProductName->setText(QStringLiteral("Velmora"));
    CenterForm(this);
    timer_.start();

    ui_->Frame1->installEventFilter(this);
}

frmSplash::~frmSplash() = default;

void frmSplash::openMainWindow() {
    timer_.stop();
    ShowMainWindow();
    close();
}

// A key or a click on the splash does not wait for the timer: the main window opens at once.
void frmSplash::keyPressEvent(QKeyEvent*) { openMainWindow(); }

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->Frame1 && event->type() == QEvent::MouseButtonRelease) {
        openMainWindow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
