#include "frmRestore.h"

#include "ui_frmRestore.h"

#include "ClsOracleControl.h"
#include "Msg_Warning.h"
#include "Msg_YesNo.h"
#include "ErrorLog.h"
#include "SettingKeys.h"
#include "WindowHelpers.h"
#include "basOraCommon.h"

namespace {

constexpr int kWidthTwips = 5520;
constexpr int kHeightTwips = 3480;
constexpr qreal kFontPointSize = 9.75;

QFont MinchoFont(bool bold) { return UiMinchoFont(kFontPointSize, bold); }

}  // namespace

frmRestore& frmRestore::instance() {
    // Kept for the life of the program; never destroyed after the application object.
    static frmRestore* screen = new frmRestore;
    return *screen;
}

frmRestore::frmRestore(QWidget* parent) : OperationScreen(parent), ui(new Ui::frmRestore) {
    ui->setupUi(this);
    ApplyFonts();
    ui->txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    SetRunningPanel(ui->fraMessage, TwipsToPixels(90, 0), TwipsToPixels(90, 3300));

    ConnectWhenIdle(ui->cmdGo, [this] { cmdGo_Click(); });
    ConnectWhenIdle(ui->cmdCancel, [this] { cmdCancel_Click(); });
    ConnectWhenIdle(ui->cmdDMPPath, [this] { cmdDMPPath_Click(); });
    ConnectWhenIdle(ui->cmdExeImport, [this] { cmdExeImport_Click(); });
    connect(ui->txtDMPFile, &QLineEdit::textChanged, this, &frmRestore::txtDMPFile_Change);
    for (QLineEdit* edit : {ui->txtDMPFile, ui->txtPassword, ui->txtImport}) SelectAllOnFocus(edit);
    ShowStep();
}

frmRestore::~frmRestore() { delete ui; }

void frmRestore::ApplyFonts() {
    setFont(UiGothicFont(kFontPointSize));
    for (QLabel* label : {ui->Label1, ui->Label3, ui->Label5, ui->Label6}) StyleCaption(label, kFontPointSize);
    for (QLabel* title : {ui->Label4, ui->Label2}) StyleCaption(title, kFontPointSize, true);
    for (int i = 0; i < kStepLabelCount; ++i) StepLabel(i)->setFont(MinchoFont(true));
    for (int i = 0; i < 2; ++i) TitleLabel(i)->setFont(MinchoFont(true));
    StyleToolOutput(ui->lblToolOutput);
    SetEtchedLines(ui->Line1_0, ui->Line1_1);
}

QLabel* frmRestore::StepLabel(int index) const {
    return findChild<QLabel*>(QStringLiteral("lblMessage_%1").arg(index));
}

QLabel* frmRestore::TitleLabel(int index) const {
    return findChild<QLabel*>(QStringLiteral("lblTitle_%1").arg(index));
}

// ---- loading -------------------------------------------------------------------------------

void frmRestore::Load() {
    setFixedSize(DialogClientSize(kWidthTwips, kHeightTwips));
    CenterForm(this);
    ui->Frame1->move(TwipsToPixels(90, 690));
    MoveRunningPanel(false);
    ClearInputs();
    ui->txtImport->setText(ReadSetting(SettingKeys::kImportExe));
    ui->txtDMPFile->setText(ReadSetting(SettingKeys::kImportDmp));
    // A user proposed by the remembered dump file gives way to the remembered user.
    LoadUserList(ui->cboToUser);
    PresetUser();
    ui->txtDMPFile->setFocus();
}

// The remembered user, and its password with it, only when the list holds exactly that name.
void frmRestore::PresetUser() {
    if (PresetListedUser(ui->cboToUser, ReadSetting(SettingKeys::kRestoreUser)))
        ui->txtPassword->setText(ReadSetting(SettingKeys::kRestorePassword));
}

int frmRestore::showModal() {
    Load();
    return exec();
}

void frmRestore::ClearInputs() { ClearFields({ui->txtImport, ui->cboToUser, ui->txtPassword, ui->txtDMPFile}); }

void frmRestore::TrimInputs() { TrimFields({ui->txtImport, ui->cboToUser, ui->txtPassword, ui->txtDMPFile}); }

// ---- input helpers ---------------------------------------------------------------------------

void frmRestore::txtDMPFile_Change(const QString& text) {
    const QString user = ProposedUserFromDumpPath(text);
    if (!user.isEmpty()) ui->cboToUser->setEditText(user);
}

void frmRestore::cmdDMPPath_Click() { BrowseDumpFile(ui->txtDMPFile); }

void frmRestore::cmdExeImport_Click() { BrowseImportTool(ui->txtImport); }

void frmRestore::cmdCancel_Click() { reject(); }

// ---- step panel ------------------------------------------------------------------------------

void frmRestore::objOracleControl_Progress() { AdvanceStep(); }

void frmRestore::objOracleControl_Initialize() { stepCounter_ = 0; }

void frmRestore::objOracleControl_ToolOutput(const QString& line) { ShowToolOutput(ui->lblToolOutput, line); }

void frmRestore::AdvanceStep() {
    stepCounter_ = NextStepCounter(stepCounter_);
    ShowStep();
    PaintNow();
}

void frmRestore::ShowStep() {
    const StepHighlight lit = HighlightForStep(stepCounter_);
    LightStepLabels(kStepLabelCount, 2, lit.message, lit.title);
    emit StepDisplayed(stepCounter_);
}

// ---- the run ---------------------------------------------------------------------------------

void frmRestore::cmdGo_Click() {
    TrimInputs();
    const RestoreInputs inputs{ui->txtDMPFile->text(), ui->cboToUser->currentText(), ui->txtPassword->text(),
                               ui->txtImport->text()};
    if (ShowFirstFailure(RestoreChecks(inputs))) return;
    if (!AskYesNo(QString(), RestoreQuestion(inputs.user))) return;
    Restore(inputs);
}

void frmRestore::Restore(const RestoreInputs& inputs) {
    // Every run shows its steps from the first one.
    stepCounter_ = 0;
    ShowToolOutput(ui->lblToolOutput, QString());
    ShowStep();
    RunOperation([&] {
        objOracleControl = std::make_unique<ClsOracleControl>();
        connect(objOracleControl.get(), &ClsOracleControl::Progress, this, &frmRestore::objOracleControl_Progress);
        connect(objOracleControl.get(), &ClsOracleControl::Initialize, this,
                &frmRestore::objOracleControl_Initialize);
        connect(objOracleControl.get(), &ClsOracleControl::ToolOutput, this,
                &frmRestore::objOracleControl_ToolOutput);
        UserRestore restore;
        connect(&restore, &UserRestore::PhaseStarted, this, [this](RestorePhase phase) {
            if (phase != RestorePhase::Import) return;
            stepCounter_ = kImportStep - 1;
            AdvanceStep();
        });
        const RestoreOutcome outcome = restore.Run(
            *objOracleControl, {gHostString, inputs.user, inputs.password, inputs.dumpFile, inputs.tool, QString()});
        objOracleControl.reset();
        ShowOutcome(outcome, inputs);
    });
}

namespace {

// Why a restore did not end restored, for the line under the screen's message: the cause the
// restore named for a person, then the errors' own descriptions (the database's ORA line, the
// utility's error line and its log file), each once.
QString OutcomeCause(const RestoreOutcome& outcome) {
    QStringList lines;
    if (!outcome.cause.isEmpty()) lines << outcome.cause;
    for (const auto& error : {outcome.error, outcome.putBackError})
        if (error && !lines.contains(error->description().trimmed())) lines << error->description().trimmed();
    return lines.join('\n');
}

}  // namespace

void frmRestore::ShowOutcome(const RestoreOutcome& outcome, const RestoreInputs& inputs) {
    for (const auto& error : {outcome.error, outcome.putBackError})
        if (error) LogError(QStringLiteral("復元"), std::make_exception_ptr(*error));
    switch (outcome.result) {
    case RestoreOutcome::Restored:
        ShowWarning(QString(), RestoreText::kRestoreDone, kColorBlue);
        // The dump and the tool as they are spelled on disk: the ones that were used.
        RememberInputs({outcome.dumpFile, inputs.user, inputs.password, outcome.importTool});
        return;
    case RestoreOutcome::Refused:
    case RestoreOutcome::Stopped:
        ShowFailure(UserConnectedElsewhere(outcome) ? RestoreText::kUserConnected : QString(),
                    RestoreText::kRestoreStopped, OutcomeCause(outcome));
        if (QWidget* field = InputField(outcome.input)) field->setFocus();
        return;
    case RestoreOutcome::PutBack:
    case RestoreOutcome::NotPutBack:
        ShowFailure(QString(), RestoreText::kRestoreFailed, OutcomeCause(outcome));
        return;
    }
}

QWidget* frmRestore::InputField(RestoreInput input) const {
    switch (input) {
    case RestoreInput::DumpFile: return ui->txtDMPFile;
    case RestoreInput::User: return ui->cboToUser;
    case RestoreInput::Password: return ui->txtPassword;
    case RestoreInput::ImportTool: return ui->txtImport;
    case RestoreInput::None: break;
    }
    return nullptr;
}

void frmRestore::RememberInputs(const RestoreInputs& inputs) {
    WriteSettings({{SettingKeys::kImportExe, inputs.tool},
                   {SettingKeys::kImportDmp, inputs.dumpFile},
                   {SettingKeys::kRestoreUser, inputs.user},
                   {SettingKeys::kRestorePassword, inputs.password}});
}

void ShowRestoreScreen() {
    frmRestore::instance().showModal();
}
