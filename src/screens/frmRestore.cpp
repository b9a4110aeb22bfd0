#include "frmRestore.h"

#include "ui_frmRestore.h"

#include "ClsOracleControl.h"
#include "Msg_Warning.h"
#include "Msg_YesNo.h"
#include "RaisedError.h"
#include "WindowHelpers.h"
#include "basIniControl.h"
#include "basOraCommon.h"
#include "basPathControl.h"
#include "frmDialogBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

namespace {

// The design is laid out in twips; 15 twips make a pixel at 96 dots per inch.
constexpr int Px(int twips) { return twips / 15; }

// The window is 5520 x 3480 twips outside; its client area is that less a dialog frame of 3 pixels
// on each side and a caption bar of 24 pixels.
constexpr QSize kClientSize(Px(5520) - 6, Px(3480) - 30);
constexpr QPoint kFrame1Position(Px(90), Px(690));
constexpr QPoint kPanelShown(Px(90), Px(0));
constexpr QPoint kPanelHidden(Px(90), Px(3300));
constexpr qint32 kFieldLabelColor = 0x00800000;  // dark blue

constexpr qreal kFontPointSize = 9.75;

QFont GothicFont(bool bold) { return UiGothicFont(kFontPointSize, bold); }
QFont MinchoFont(bool bold) { return UiMinchoFont(kFontPointSize, bold); }

// Sets a flag for the lifetime of a scope, also when the scope is left by an exception.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
private:
    bool& flag_;
};

}  // namespace

frmRestore& frmRestore::instance() {
    // Kept for the life of the program; never destroyed after the application object.
    static frmRestore* screen = new frmRestore;
    return *screen;
}

frmRestore::frmRestore(QWidget* parent) : QDialog(parent), ui(new Ui::frmRestore) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ApplyFonts();
    ui->txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    ui->fraMessage->raise();

    connect(ui->cmdGo, &QPushButton::clicked, this, &frmRestore::cmdGo_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmRestore::cmdCancel_Click);
    connect(ui->cmdDMPPath, &QPushButton::clicked, this, &frmRestore::cmdDMPPath_Click);
    connect(ui->cmdExeImport, &QPushButton::clicked, this, &frmRestore::cmdExeImport_Click);
    connect(ui->txtDMPFile, &QLineEdit::textChanged, this, &frmRestore::txtDMPFile_Change);
    for (QLineEdit* edit : {ui->txtDMPFile, ui->txtPassword, ui->txtImport}) edit->installEventFilter(this);
    EnterAsTab::install(this);
    ShowStep();
}

frmRestore::~frmRestore() { delete ui; }

void frmRestore::ApplyFonts() {
    setFont(GothicFont(false));
    for (QLabel* label : {ui->Label1, ui->Label3, ui->Label5, ui->Label6}) {
        label->setFont(GothicFont(false));
        SetTextColor(label, kFieldLabelColor);
    }
    for (QLabel* title : {ui->Label4, ui->Label2}) {
        title->setFont(GothicFont(true));
        SetTextColor(title, kFieldLabelColor);
    }
    for (int i = 0; i < kStepLabelCount; ++i) StepLabel(i)->setFont(MinchoFont(true));
    for (int i = 0; i < 2; ++i) TitleLabel(i)->setFont(MinchoFont(true));
    QFont small = GothicFont(false);
    small.setPointSizeF(8);
    ui->lblToolOutput->setFont(small);
    SetTextColor(ui->lblToolOutput, 0x00808080);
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
    setFixedSize(kClientSize);
    CenterForm(this);
    ui->Frame1->move(kFrame1Position);
    MovePanelIntoView(false);
    ClearInputs();
    const QString settings = SettingsFileName();
    ui->txtImport->setText(IniRead(settings, QStringLiteral("Import"), QStringLiteral("EXE")));
    ui->txtDMPFile->setText(IniRead(settings, QStringLiteral("Import"), QStringLiteral("DMP")));
    try {
        FillUserList(ui->cboToUser);
    } catch (...) {
        // The screen still opens: a user typed by hand can be restored.
        ui->cboToUser->clear();
        ShowWarning(QString(), RestoreText::kUserListFailed);
    }
    // A user proposed by the remembered dump file gives way to the remembered user.
    ui->cboToUser->setEditText(QString());
    PresetUser();
    ui->txtDMPFile->setFocus();
}

// The remembered user, and its password with it, only when the list holds exactly that name.
void frmRestore::PresetUser() {
    const QString settings = SettingsFileName();
    const QString lastUser = IniRead(settings, QStringLiteral("Restore"), QStringLiteral("USER"));
    for (int i = 0; i < ui->cboToUser->count(); ++i) {
        if (ui->cboToUser->itemText(i) != lastUser) continue;
        ui->cboToUser->setCurrentIndex(i);
        ui->cboToUser->setEditText(lastUser);
        ui->txtPassword->setText(PlainPassword(IniRead(settings, QStringLiteral("Restore"), QStringLiteral("Password"))));
        return;
    }
}

int frmRestore::showModal() {
    Load();
    return exec();
}

void frmRestore::ClearInputs() {
    ui->txtImport->clear();
    ui->cboToUser->setEditText(QString());
    ui->txtPassword->clear();
    ui->txtDMPFile->clear();
}

void frmRestore::TrimInputs() {
    ui->txtImport->setText(ui->txtImport->text().trimmed());
    ui->cboToUser->setEditText(ui->cboToUser->currentText().trimmed());
    ui->txtPassword->setText(ui->txtPassword->text().trimmed());
    ui->txtDMPFile->setText(ui->txtDMPFile->text().trimmed());
}

// ---- input helpers ---------------------------------------------------------------------------

void frmRestore::txtDMPFile_Change(const QString& text) {
    const QString user = ProposedUserFromDumpPath(text);
    if (!user.isEmpty()) ui->cboToUser->setEditText(user);
}

void frmRestore::cmdDMPPath_Click() {
    if (running_) return;
    try {
        ui->txtDMPFile->setText(ChooseWithDialogBox(frmDialogBox::ModeOpen, QStringLiteral("DMP"),
                                                    GetFileName(ui->txtDMPFile->text()), QStringLiteral("*.dmp"),
                                                    QStringLiteral("DMPファイル")));
    } catch (const std::exception&) {
        // The chooser reports its own problems; the field keeps its text.
    }
}

void frmRestore::cmdExeImport_Click() {
    if (running_) return;
    try {
        // The import utility is called "imp" on this platform.
        ui->txtImport->setText(ChooseWithDialogBox(frmDialogBox::ModeOpen, QStringLiteral("ExeImport"),
                                                   GetFileName(ui->txtImport->text()), QStringLiteral("imp"),
                                                   QStringLiteral("EXEファイル")));
    } catch (const std::exception&) {
    }
}

bool frmRestore::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            edit->selectAll();
            // A mouse click places the caret after the focus arrived; select again once it has.
            QTimer::singleShot(0, edit, [edit] {
                if (edit->hasFocus()) edit->selectAll();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmRestore::FocusField(RestoreField field) {
    switch (field) {
    case RestoreField::DumpFile: ui->txtDMPFile->setFocus(); break;
    case RestoreField::User: ui->cboToUser->setFocus(); break;
    case RestoreField::Password: ui->txtPassword->setFocus(); break;
    case RestoreField::Tool: ui->txtImport->setFocus(); break;
    }
}

// ---- closing ---------------------------------------------------------------------------------

void frmRestore::cmdCancel_Click() {
    if (running_) return;
    reject();
}

void frmRestore::reject() {
    if (running_) return;  // Escape or the close box during a run must not leave it half done
    QDialog::reject();
}

void frmRestore::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---- step panel ------------------------------------------------------------------------------

void frmRestore::objOracleControl_Progress() { AdvanceStep(); }

void frmRestore::objOracleControl_Initialize() { stepCounter_ = 0; }

void frmRestore::objOracleControl_ToolOutput(const QString& line) {
    QLabel* label = ui->lblToolOutput;
    label->setToolTip(line);
    label->setText(label->fontMetrics().elidedText(line.trimmed(), Qt::ElideMiddle, label->width()));
}

void frmRestore::AdvanceStep() {
    stepCounter_ = NextStepCounter(stepCounter_);
    ShowStep();
    PaintNow();
}

void frmRestore::ShowStep() {
    const StepHighlight lit = HighlightForStep(stepCounter_);
    for (int i = 0; i < kStepLabelCount; ++i)
        SetTextColor(StepLabel(i), i == lit.message ? kStepLitColor : kStepNormalColor);
    for (int i = 0; i < 2; ++i) SetTextColor(TitleLabel(i), i == lit.title ? kStepLitColor : kStepNormalColor);
    emit StepDisplayed(stepCounter_);
}

// Paints at once and lets the pending window events run once. Input is held back meanwhile; the
// running flag keeps a click that slips through from starting anything.
void frmRestore::PaintNow() {
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmRestore::MovePanelIntoView(bool visible) {
    ui->fraMessage->move(visible ? kPanelShown : kPanelHidden);
    ui->fraMessage->raise();
}

// ---- the run ---------------------------------------------------------------------------------

void frmRestore::cmdGo_Click() {
    if (running_) return;
    TrimInputs();
    const RestoreInputs inputs{ui->txtDMPFile->text(), ui->cboToUser->currentText(), ui->txtPassword->text(),
                               ui->txtImport->text()};
    if (const auto failure = CheckRestoreInputs(inputs)) {
        ShowWarning(QString(), failure->message);
        FocusField(failure->focus);
        return;
    }
    if (!AskYesNo(QString(), RestoreQuestion(inputs.user))) return;
    FlagScope running(running_);
    Restore(inputs);
}

void frmRestore::Restore(const RestoreInputs& inputs) {
    // Every run shows its steps from the first one.
    stepCounter_ = 0;
    ui->lblToolOutput->clear();
    ui->lblToolOutput->setToolTip(QString());
    ShowStep();
    MovePanelIntoView(true);
    PaintNow();
    OraClose();

    objOracleControl = std::make_unique<ClsOracleControl>();
    connect(objOracleControl.get(), &ClsOracleControl::Progress, this, &frmRestore::objOracleControl_Progress);
    connect(objOracleControl.get(), &ClsOracleControl::Initialize, this, &frmRestore::objOracleControl_Initialize);
    connect(objOracleControl.get(), &ClsOracleControl::ToolOutput, this, &frmRestore::objOracleControl_ToolOutput);
    UserRestore restore;
    connect(&restore, &UserRestore::PhaseStarted, this, [this](RestorePhase phase) {
        if (phase != RestorePhase::Import) return;
        stepCounter_ = kImportStep - 1;
        AdvanceStep();
    });
    const RestoreOutcome outcome = restore.Run(
        *objOracleControl, {gHostString, inputs.user, inputs.password, inputs.dumpFile, inputs.tool, QString()});
    ReportOutcome(outcome, inputs);

    objOracleControl.reset();
    try {
        OraOpen();
    } catch (...) {
        ShowWarning(QString(), RestoreText::kReopenFailed);
    }
    MovePanelIntoView(false);
    if (outcome.result == RestoreOutcome::Refused || outcome.result == RestoreOutcome::Stopped)
        FocusInput(outcome.input);
}

void frmRestore::ReportOutcome(const RestoreOutcome& outcome, const RestoreInputs& inputs) {
    switch (outcome.result) {
    case RestoreOutcome::Restored:
        ShowWarning(QString(), RestoreText::kRestoreDone, kColorBlue);
        // The dump and the tool as they are spelled on disk: the ones that were used.
        RememberInputs({outcome.dumpFile, inputs.user, inputs.password, outcome.importTool});
        break;
    case RestoreOutcome::Refused:
    case RestoreOutcome::Stopped:
        // A failure of CreateUser names no cause of its own: the screen's line stands for all.
        ShowWarning(outcome.cause.isEmpty() ? RestoreText::kUserConnected : outcome.cause,
                    RestoreText::kRestoreStopped);
        break;
    case RestoreOutcome::PutBack:
    case RestoreOutcome::NotPutBack:
        ShowWarning(RestoreText::kRestoreFailed, outcome.cause);
        break;
    }
}

void frmRestore::FocusInput(RestoreInput input) {
    switch (input) {
    case RestoreInput::DumpFile: FocusField(RestoreField::DumpFile); break;
    case RestoreInput::User: FocusField(RestoreField::User); break;
    case RestoreInput::Password: FocusField(RestoreField::Password); break;
    case RestoreInput::ImportTool: FocusField(RestoreField::Tool); break;
    case RestoreInput::None: break;
    }
}

void frmRestore::RememberInputs(const RestoreInputs& inputs) {
    const QString settings = SettingsFileName();
    IniWrite(settings, QStringLiteral("Import"), QStringLiteral("EXE"), inputs.tool);
    IniWrite(settings, QStringLiteral("Import"), QStringLiteral("DMP"), inputs.dumpFile);
    IniWrite(settings, QStringLiteral("Restore"), QStringLiteral("USER"), inputs.user);
    IniWrite(settings, QStringLiteral("Restore"), QStringLiteral("Password"), StoredPassword(inputs.password));
}

void ShowRestoreScreen() {
    frmRestore::instance().showModal();
}
