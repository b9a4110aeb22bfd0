#include "frmImport.h"

#include "ui_frmImport.h"

#include "ClsOracleControl.h"
#include "Msg_Warning.h"
#include "Msg_YesNo.h"
#include "RestoreLogic.h"
#include "SettingKeys.h"
#include "WindowHelpers.h"
#include "basOraCommon.h"
#include "basPathSearch.h"

#include <QFileInfo>
#include <QKeyEvent>

namespace {

constexpr int kWidthTwips = 5520;
constexpr int kHeightTwips = 3240;
constexpr qreal kFontPointSize = 9.75;

}  // namespace

frmImport& frmImport::instance() {
    // Kept for the life of the program; never destroyed after the application object.
    static frmImport* screen = new frmImport;
    return *screen;
}

frmImport::frmImport(QWidget* parent) : OperationScreen(parent), ui(new Ui::frmImport) {
    ui->setupUi(this);
    ApplyFonts();
    SetRunningPanel(ui->fraMessage, TwipsToPixels(90, 0), TwipsToPixels(90, 3600));

    ConnectWhenIdle(ui->cmdGo, [this] { cmdGo_Click(); });
    ConnectWhenIdle(ui->cmdCancel, [this] { reject(); });
    ConnectWhenIdle(ui->cmdDMPPath, [this] { cmdDMPPath_Click(); });
    ConnectWhenIdle(ui->cmdExeImport, [this] { cmdExeImport_Click(); });
    connect(ui->txtDMPFile, &QLineEdit::textChanged, this, &frmImport::txtDMPFile_Change);
    ui->txtFromUser->installEventFilter(this);
    for (QLineEdit* edit : {ui->txtDMPFile, ui->txtFromUser, ui->txtImport}) SelectAllOnFocus(edit);
}

frmImport::~frmImport() { delete ui; }

void frmImport::ApplyFonts() {
    setFont(UiGothicFont(kFontPointSize));
    for (QLabel* label : {ui->Label1, ui->Label3, ui->Label2, ui->Label6}) StyleCaption(label, kFontPointSize);
    StyleCaption(ui->Label4, kFontPointSize, true);
    ui->Label5->setFont(UiGothicFont(12, true));
    SetTextColor(ui->Label5, kColorBlue);
    StyleToolOutput(ui->lblToolOutput);
    SetEtchedLines(ui->Line1_0, ui->Line1_1);
}

// ---- loading -------------------------------------------------------------------------------

void frmImport::Load() {
    setFixedSize(DialogClientSize(kWidthTwips, kHeightTwips));
    CenterForm(this);
    ui->Frame1->move(TwipsToPixels(90, 690));
    MoveRunningPanel(false);
    ClearInputs();
    ui->txtImport->setText(ReadSetting(SettingKeys::kImportExe));
    ui->txtDMPFile->setText(ReadSetting(SettingKeys::kImportDmp));
    // The remembered source user wins over the one the remembered dump file proposed, even when empty.
    ui->txtFromUser->setText(ReadSetting(SettingKeys::kImportFromUser));
    LoadUserList(ui->cboToUser);
    ui->txtDMPFile->setFocus();
}

int frmImport::showModal() {
    Load();
    return exec();
}

void frmImport::ClearInputs() {
    ClearFields({ui->txtImport, ui->cboToUser, ui->txtFromUser, ui->txtDMPFile});
    ShowToolOutput(ui->lblToolOutput, QString());
}

void frmImport::TrimInputs() { TrimFields({ui->txtImport, ui->cboToUser, ui->txtFromUser, ui->txtDMPFile}); }

// ---- input helpers ---------------------------------------------------------------------------

void frmImport::txtDMPFile_Change(const QString& text) {
    const QString user = ProposedUserFromDumpPath(text);
    if (!user.isEmpty()) ui->txtFromUser->setText(user);
}

bool frmImport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->txtFromUser && event->type() == QEvent::KeyPress &&
        txtFromUser_KeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    return OperationScreen::eventFilter(watched, event);
}

// A typed lower-case letter goes in as its upper-case letter; pasted text is left as it is.
bool frmImport::txtFromUser_KeyPress(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString upper = UpperCasedTyping(event->text());
    if (upper == event->text()) return false;
    ui->txtFromUser->insert(upper);
    return true;
}

void frmImport::cmdDMPPath_Click() { BrowseDumpFile(ui->txtDMPFile); }

void frmImport::cmdExeImport_Click() { BrowseImportTool(ui->txtImport); }

// ---- the run ---------------------------------------------------------------------------------

void frmImport::cmdGo_Click() {
    TrimInputs();
    const ImportInputs inputs{ui->txtDMPFile->text(), ui->txtFromUser->text(), ui->cboToUser->currentText(),
                              ui->txtImport->text()};
    if (ShowFirstFailure(ImportChecks(inputs))) return;
    if (!AskYesNo(QString(), ImportQuestion(inputs.toUser))) return;
    Import(inputs);
}

void frmImport::Import(const ImportInputs& inputs) {
    ShowToolOutput(ui->lblToolOutput, QString());
    RunOperation([&] {
        const bool imported = Attempt(QStringLiteral("DMPImport"), [&] {
            objOracleControl = std::make_unique<ClsOracleControl>();
            connect(objOracleControl.get(), &ClsOracleControl::ToolOutput, this,
                    [this](const QString& line) { ShowToolOutput(ui->lblToolOutput, line); });
            objOracleControl->Connection = gHostString;
            objOracleControl->FromUser = inputs.fromUser;
            objOracleControl->ToUser = inputs.toUser;
            // The checks accept names in any letter case; the run needs the files' real names.
            // Absolute: a name without a folder is the file of the current folder, its log beside it.
            objOracleControl->DmpPath = QFileInfo(OnDiskSpelling(inputs.dumpFile)).absoluteFilePath();
            objOracleControl->ImportExePath = ToolToRun(inputs.tool);
            objOracleControl->DMPImport();
        });
        objOracleControl.reset();
        if (ReportOutcome(imported, ImportText::kDone, ImportText::kFailed)) RememberInputs(inputs);
    });
}

void frmImport::RememberInputs(const ImportInputs& inputs) {
    WriteSettings({{SettingKeys::kImportExe, inputs.tool},
                   {SettingKeys::kImportDmp, inputs.dumpFile},
                   {SettingKeys::kImportFromUser, inputs.fromUser},
                   {SettingKeys::kImportToUser, inputs.toUser}});
}

void ShowImportScreen() {
    frmImport::instance().showModal();
}
