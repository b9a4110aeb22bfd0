#include "frmCreateUser.h"

#include "ui_frmCreateUser.h"

#include "ClsOracleControl.h"
#include "Msg_YesNo.h"
#include "SettingKeys.h"
#include "WindowHelpers.h"
#include "basOraCommon.h"

#include <QValidator>

namespace {

constexpr int kWidthTwips = 5520;
constexpr int kHeightTwips = 3240;
constexpr qreal kFontPointSize = 9.75;

// Turns every letter a to z into its capital as it is typed (or pasted): user names are upper
// case. Other characters are left as they are.
class UpperCaseLetters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar& c : input)
            if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
        return Acceptable;
    }
};

}  // namespace

frmCreateUser& frmCreateUser::instance() {
    // Kept for the life of the program; never destroyed after the application object.
    static frmCreateUser* screen = new frmCreateUser;
    return *screen;
}

frmCreateUser::frmCreateUser(QWidget* parent) : OperationScreen(parent), ui(new Ui::frmCreateUser) {
    ui->setupUi(this);
    ApplyFonts();
    for (QLineEdit* password : {ui->txtPassword_0, ui->txtPassword_1})
        password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    ui->txtToUser->setValidator(new UpperCaseLetters(ui->txtToUser));
    SetRunningPanel(ui->fraMessage, TwipsToPixels(90, 0), TwipsToPixels(90, 3300));

    ConnectWhenIdle(ui->cmdGo, [this] { cmdGo_Click(); });
    ConnectWhenIdle(ui->cmdCancel, [this] { cmdCancel_Click(); });
    for (QLineEdit* edit : {ui->txtPassword_0, ui->txtToUser, ui->txtPassword_1}) SelectAllOnFocus(edit);
    LightStepLabels(kCreateUserStepLabelCount, 2, -1, -1);  // every label in its normal colour
}

frmCreateUser::~frmCreateUser() { delete ui; }

void frmCreateUser::ApplyFonts() {
    setFont(UiGothicFont(kFontPointSize));
    for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3, ui->Label5}) StyleCaption(label, kFontPointSize);
    StyleCaption(ui->Label4, kFontPointSize, true);
    for (QLabel* step : ui->fraMessage->findChildren<QLabel*>()) step->setFont(UiMinchoFont(kFontPointSize, true));
}

// ---- loading -------------------------------------------------------------------------------

void frmCreateUser::Load() {
    setFixedSize(DialogClientSize(kWidthTwips, kHeightTwips));
    CenterForm(this);
    ui->Frame1->move(TwipsToPixels(90, 690));
    MoveRunningPanel(false);
    ClearInputs();
    LoadUserList(ui->cboFromUser);
    // The remembered password only together with a listed reference user.
    if (PresetListedUser(ui->cboFromUser, ReadSetting(SettingKeys::kCreateUserFromUser)))
        ui->txtPassword_0->setText(ReadSetting(SettingKeys::kCreateUserPassword));
    ui->cboFromUser->setFocus();
}

int frmCreateUser::showModal() {
    Load();
    return exec();
}

void frmCreateUser::ClearInputs() {
    ClearFields({ui->cboFromUser, ui->txtPassword_0, ui->txtToUser, ui->txtPassword_1});
}

void frmCreateUser::TrimInputs() {
    TrimFields({ui->cboFromUser, ui->txtPassword_0, ui->txtToUser, ui->txtPassword_1});
}

CreateUserInputs frmCreateUser::Inputs() const {
    return {ui->cboFromUser->currentText(), ui->txtPassword_0->text(), ui->txtToUser->text(), ui->txtPassword_1->text()};
}

void frmCreateUser::cmdCancel_Click() { reject(); }

// ---- step panel ------------------------------------------------------------------------------

void frmCreateUser::objOracleControl_Progress() {
    ++stepCounter_;
    ShowStep();
    PaintNow();
}

// The count starts again for the next run; the panel keeps its colours until then.
void frmCreateUser::objOracleControl_Initialize() { stepCounter_ = 0; }

void frmCreateUser::ShowStep() {
    const StepHighlight lit = CreateUserHighlight(stepCounter_);
    LightStepLabels(kCreateUserStepLabelCount, 2, lit.message, lit.title);
    emit StepDisplayed(stepCounter_);
}

// ---- the run ---------------------------------------------------------------------------------

void frmCreateUser::cmdGo_Click() {
    TrimInputs();
    const CreateUserInputs inputs = Inputs();
    if (ShowFirstFailure(CreateUserChecks(inputs))) return;
    if (!AskYesNo(QString(), CreateUserQuestion(inputs.toUser))) return;
    CreateSimilarUser(inputs);
}

void frmCreateUser::CreateSimilarUser(const CreateUserInputs& inputs) {
    // Every run shows its steps from the first one, not the colours the last run ended with.
    stepCounter_ = 0;
    ShowStep();
    RunOperation([&] {
        const bool created = RunCreateUser(inputs);
        objOracleControl.reset();
        if (ReportOutcome(created, CreateUserDone(inputs.toUser), CreateUserText::kFailed))
            WriteSettings({{SettingKeys::kCreateUserFromUser, inputs.fromUser},
                           {SettingKeys::kCreateUserPassword, inputs.fromPassword}});
    });
}

bool frmCreateUser::RunCreateUser(const CreateUserInputs& inputs) {
    return Attempt(QStringLiteral("CreateUser"), [&] {
        objOracleControl = std::make_unique<ClsOracleControl>();
        connect(objOracleControl.get(), &ClsOracleControl::Progress, this, &frmCreateUser::objOracleControl_Progress);
        connect(objOracleControl.get(), &ClsOracleControl::Initialize, this,
                &frmCreateUser::objOracleControl_Initialize);
        objOracleControl->Connection = gHostString;
        objOracleControl->ToUser = inputs.toUser;
        objOracleControl->ToPassword = inputs.toPassword;
        objOracleControl->FromUser = inputs.fromUser;
        objOracleControl->FromPassword = inputs.fromPassword;
        objOracleControl->CreateUser();
    });
}

void ShowCreateUserScreen() {
    frmCreateUser::instance().showModal();
}
