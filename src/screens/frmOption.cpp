#include "frmOption.h"

#include "ui_frmOption.h"

#include "Msg_Warning.h"
#include "OperationScreen.h"
#include "SettingKeys.h"
#include "WindowHelpers.h"

namespace {

// The tool window is 5520 x 3750 twips outside.
constexpr QSize kClientSize = ToolWindowClientSize(5520, 3750);
constexpr int kFrame1LeftTwips = 90;
constexpr int kFrame1TopTwips = 690;
constexpr qreal kFontPointSize = 9;

}  // namespace

frmOption& frmOption::instance() {
    // Kept for the life of the program; never destroyed after the application object.
    static frmOption* screen = new frmOption;
    return *screen;
}

frmOption::frmOption(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::frmOption>()) {
    ui->setupUi(this);
    setModal(true);
    const QFont font = UiGothicFont(kFontPointSize);
    setFont(font);
    for (QWidget* child : findChildren<QWidget*>()) child->setFont(font);
    for (QWidget* caption : {ui->Label6, ui->Label2, ui->Label1}) StyleCaption(caption, kFontPointSize);
    StyleCaption(ui->Label4, kFontPointSize, true);
    for (QLineEdit* field : {ui->txtExport, ui->txtImport, ui->txtDMPPath}) SelectAllOnFocus(field);
    EnterAsTab::install(this);

    connect(ui->cmdGo, &QPushButton::clicked, this, &frmOption::cmdGo_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cmdExeExport, &QPushButton::clicked, this, &frmOption::cmdExeExport_Click);
    connect(ui->cmdExeImport, &QPushButton::clicked, this, &frmOption::cmdExeImport_Click);
    connect(ui->cmdDMPPath, &QPushButton::clicked, this, &frmOption::cmdDMPPath_Click);
}

frmOption::~frmOption() = default;

void frmOption::Load() {
    setFixedSize(kClientSize);
    CenterForm(this);
    ui->Frame1->move(TwipsToPixels(kFrame1LeftTwips, kFrame1TopTwips));
    ui->txtExport->clear();
    ui->txtImport->clear();
    ui->txtDMPPath->clear();
    ui->txtImport->setText(ReadSetting(SettingKeys::kImportExe));
    ui->txtExport->setText(ReadSetting(SettingKeys::kExportExe));
    ui->txtDMPPath->setText(ReadSetting(SettingKeys::kExportDmp));
    ui->txtExport->setFocus();
}

int frmOption::showModal() {
    Load();
    return exec();
}

void frmOption::cmdGo_Click() {
    for (QLineEdit* field : {ui->txtExport, ui->txtImport, ui->txtDMPPath}) field->setText(field->text().trimmed());
    // Nothing is checked: the operation screens check the paths when they run.
    WriteSettings({{SettingKeys::kExportExe, ui->txtExport->text()},
                   {SettingKeys::kExportDmp, ui->txtDMPPath->text()},
                   {SettingKeys::kImportExe, ui->txtImport->text()}});
    ShowWarning(QString(), QStringLiteral("設定しました"), kColorBlue);
}

// The browse buttons: each field takes what the chooser gives back, "" after a cancel included.
void frmOption::cmdExeExport_Click() { OperationScreen::BrowseExportTool(ui->txtExport); }

void frmOption::cmdExeImport_Click() { OperationScreen::BrowseImportTool(ui->txtImport); }

void frmOption::cmdDMPPath_Click() { OperationScreen::BrowseDumpFolder(ui->txtDMPPath); }

void ShowOptionScreen() { frmOption::instance().showModal(); }
