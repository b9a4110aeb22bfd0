#include "frmExport.h"

#include "ui_frmExport.h"

#include "ClsOracleControl.h"
#include "Msg_Warning.h"
#include "Msg_YesNo.h"
#include "SettingKeys.h"
#include "WindowHelpers.h"
#include "basOraCommon.h"

namespace {

constexpr int kWidthTwips = 5520;
constexpr int kHeightTwips = 3480;
constexpr qreal kFontPointSize = 9.75;

}  // namespace

frmExport& frmExport::instance() {
    // Kept for the life of the program; never destroyed after the application object.
    static frmExport* screen = new frmExport;
    return *screen;
}

frmExport::frmExport(QWidget* parent) : OperationScreen(parent), ui(new Ui::frmExport) {
    ui->setupUi(this);
    ApplyFonts();
    SetRunningPanel(ui->fraMessage, TwipsToPixels(90, 0), TwipsToPixels(90, 3600));

    ConnectWhenIdle(ui->cmdGo, [this] { cmdGo_Click(); });
    ConnectWhenIdle(ui->cmdCancel, [this] { reject(); });
    ConnectWhenIdle(ui->cmdExeExport, [this] { cmdExeExport_Click(); });
    ConnectWhenIdle(ui->cmdDMPPath, [this] { cmdDMPPath_Click(); });
    for (QLineEdit* edit : {ui->txtExport, ui->txtDMPPath}) SelectAllOnFocus(edit);
}

frmExport::~frmExport() { delete ui; }

void frmExport::ApplyFonts() {
    setFont(UiGothicFont(kFontPointSize));
    for (QLabel* label : {ui->Label3, ui->Label6, ui->Label1}) StyleCaption(label, kFontPointSize);
    for (QLabel* title : {ui->Label4, ui->Label2}) StyleCaption(title, kFontPointSize, true);
    ui->Label5->setFont(UiGothicFont(12, true));
    SetTextColor(ui->Label5, kColorBlue);
    StyleToolOutput(ui->lblToolOutput);
    SetEtchedLines(ui->Line1_0, ui->Line1_1);
}

// ---- loading -------------------------------------------------------------------------------

void frmExport::Load() {
    setFixedSize(DialogClientSize(kWidthTwips, kHeightTwips));
    CenterForm(this);
    ui->Frame1->move(TwipsToPixels(90, 690));
    ui->Frame2->move(TwipsToPixels(90, 2280));
    MoveRunningPanel(false);
    ClearInputs();
    ui->txtExport->setText(ReadSetting(SettingKeys::kExportExe));
    ui->txtDMPPath->setText(ReadSetting(SettingKeys::kExportDmp));
    LoadUserList(ui->cboUser);
    PresetListedUser(ui->cboUser, ReadSetting(SettingKeys::kExportUser));
    ui->cboUser->setFocus();
}

int frmExport::showModal() {
    Load();
    return exec();
}

void frmExport::ClearInputs() {
    ClearFields({ui->txtExport, ui->cboUser, ui->txtDMPPath});
    ShowToolOutput(ui->lblToolOutput, QString());
}

void frmExport::TrimInputs() { TrimFields({ui->txtExport, ui->cboUser, ui->txtDMPPath}); }

// ---- the choosers ----------------------------------------------------------------------------

void frmExport::cmdExeExport_Click() { BrowseExportTool(ui->txtExport); }

void frmExport::cmdDMPPath_Click() { BrowseDumpFolder(ui->txtDMPPath); }

// ---- the run ---------------------------------------------------------------------------------

void frmExport::cmdGo_Click() {
    TrimInputs();
    const ExportInputs inputs{ui->cboUser->currentText(), ui->txtExport->text(), ui->txtDMPPath->text()};
    if (ShowFirstFailure(ExportChecks(inputs))) return;
    if (!AskYesNo(QString(), ExportQuestion(inputs.user))) return;
    Export(inputs);
}

void frmExport::Export(const ExportInputs& inputs) {
    ShowToolOutput(ui->lblToolOutput, QString());
    RunOperation([&] {
        const bool exported = Attempt(QStringLiteral("DMPExport"), [&] {
            objOracleControl = std::make_unique<ClsOracleControl>();
            connect(objOracleControl.get(), &ClsOracleControl::ToolOutput, this,
                    [this](const QString& line) { ShowToolOutput(ui->lblToolOutput, line); });
            objOracleControl->Connection = gHostString;
            objOracleControl->FromUser = inputs.user;
            objOracleControl->DmpPath = ExportDumpFolder(inputs.folder);
            // The checks accept the tool in any letter case; the run needs its real name.
            objOracleControl->ExportExePath = ToolToRun(inputs.tool);
            objOracleControl->DMPExport();
        });
        objOracleControl.reset();
        if (ReportOutcome(exported, ExportText::kDone, ExportText::kFailed)) RememberInputs(inputs);
    });
}

void frmExport::RememberInputs(const ExportInputs& inputs) {
    WriteSettings({{SettingKeys::kExportExe, inputs.tool},
                   {SettingKeys::kExportDmp, inputs.folder},
                   {SettingKeys::kExportUser, inputs.user}});
}

void ShowExportScreen() {
    frmExport::instance().showModal();
}
