#include "frmDropUser.h"

#include "ui_frmDropUser.h"

#include "ClsOracleControl.h"
#include "Msg_YesNo.h"
#include "SettingKeys.h"
#include "UserScreensLogic.h"
#include "WindowHelpers.h"
#include "basOraCommon.h"

namespace {

constexpr int kWidthTwips = 5520;
constexpr int kHeightTwips = 1995;
constexpr qreal kFontPointSize = 9.75;

}  // namespace

frmDropUser& frmDropUser::instance() {
    // Kept for the life of the program; never destroyed after the application object.
    static frmDropUser* screen = new frmDropUser;
    return *screen;
}

frmDropUser::frmDropUser(QWidget* parent) : OperationScreen(parent), ui(new Ui::frmDropUser) {
    ui->setupUi(this);
    setFont(UiGothicFont(kFontPointSize));
    StyleCaption(ui->Label3, kFontPointSize);
    StyleCaption(ui->Label4, kFontPointSize, true);
    // The notice's label is as wide as its first sentence, so the text breaks after "。".
    ui->Label6->setFont(UiMinchoFont(kFontPointSize, true));
    SetRunningPanel(ui->fraMessage, TwipsToPixels(90, 0), TwipsToPixels(90, 3300));

    ConnectWhenIdle(ui->cmdGo, [this] { cmdGo_Click(); });
    ConnectWhenIdle(ui->cmdCancel, [this] { cmdCancel_Click(); });
}

frmDropUser::~frmDropUser() { delete ui; }

void frmDropUser::Load() {
    setFixedSize(DialogClientSize(kWidthTwips, kHeightTwips));
    CenterForm(this);
    ui->Frame1->move(TwipsToPixels(90, 690));
    MoveRunningPanel(false);
    LoadUserList(ui->cboToUser);
    PresetListedUser(ui->cboToUser, ReadSetting(SettingKeys::kDropUser));
    ui->cboToUser->setFocus();
}

int frmDropUser::showModal() {
    Load();
    return exec();
}

void frmDropUser::cmdCancel_Click() { reject(); }

void frmDropUser::cmdGo_Click() {
    TrimFields({ui->cboToUser});
    const QString user = ui->cboToUser->currentText();
    if (ShowFirstFailure(DropUserChecks(user))) return;
    if (!AskYesNo(QString(), DropUserQuestion(user))) return;
    Drop(user);
}

void frmDropUser::Drop(const QString& user) {
    RunOperation([&] {
        // A refused cascade question and a failed drop end on the same message.
        const bool dropped = Attempt(QStringLiteral("DropUser"), [&] {
            ClsOracleControl control;
            control.Connection = gHostString;
            control.FromUser = user;
            control.ConfirmCascade = [](const QString& line1, const QString& line2) { return AskYesNo(line1, line2); };
            control.DropUser();
        });
        if (ReportOutcome(dropped, DropUserDone(user), DropUserFailed(user))) WriteSetting(SettingKeys::kDropUser, user);
    });
}

void ShowDropUserScreen() {
    frmDropUser::instance().showModal();
}
