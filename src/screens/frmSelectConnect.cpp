#include "frmSelectConnect.h"

#include "ui_frmSelectConnect.h"

#include "ConnectionList.h"
#include "ErrorLog.h"
#include "Msg_Warning.h"
#include "SettingKeys.h"
#include "WindowHelpers.h"
#include "basOraCommon.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// The tool window is 5460 x 4695 twips outside.
constexpr QSize kClientSize = ToolWindowClientSize(5460, 4695);
constexpr qreal kFontPointSize = 9;

const QString kDefaultUser = QStringLiteral("SYSTEM");

const QString kWarnUser1 = QStringLiteral("SYSTEMユーザ以外を指定すると、");
const QString kWarnUser2 = QStringLiteral("Velmoraの全機能が使えない場合があります");

// Users with whom every function of the program works.
bool IsAdministrator(const QString& user) {
    const QString name = user.trimmed().toUpper();
    return name == QLatin1String("SYSTEM") || name == QLatin1String("SYS");
}

// A password as stored, or the empty text when it does not unscramble (a hand-edited file).
// Focus changes made by the user (not by the window losing activation or a popup).
bool IsUserFocusChange(const QEvent* event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

frmSelectConnect& frmSelectConnect::instance() {
    static frmSelectConnect* dialog = new frmSelectConnect();  // lives as long as the program
    return *dialog;
}

frmSelectConnect::frmSelectConnect(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::frmSelectConnect>()) {
    ui->setupUi(this);
    setModal(true);

    const QFont font = UiGothicFont(kFontPointSize);
    setFont(font);
    for (QWidget* child : findChildren<QWidget*>()) child->setFont(font);
    for (QWidget* label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4}) SetTextColor(label, kCaptionColor);

    SetEtchedLines(ui->Line1_0, ui->Line1_1);

    ui->txtPass->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"

    EnterAsTab::install(this);
    ui->List1->installEventFilter(this);
    ui->txtUser->installEventFilter(this);
    ui->txtPass->installEventFilter(this);
    ui->txtSession->installEventFilter(this);
    SelectAllOnFocus(ui->txtPass);
    SelectAllOnFocus(ui->txtSession);

    connect(ui->List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(ui->List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) List1_Click();  // moving through the rows by keyboard acts as a click
    });
    connect(ui->cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmSelectConnect::~frmSelectConnect() = default;

void frmSelectConnect::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) Form_Load();
    QDialog::showEvent(event);
}

void frmSelectConnect::Form_Load() {
    canceled_ = true;
    setFixedSize(kClientSize);
    CenterForm(this);
    ui->txtUser->clear();
    ui->txtPass->clear();
    ui->txtSession->clear();
    ui->Check1->setChecked(false);
    LoadConnectionList();

    const QString user = ReadSetting(SettingKeys::kPrevUser);
    ui->txtUser->setText(user.isEmpty() ? kDefaultUser : user);
    ui->txtPass->setText(ReadSetting(SettingKeys::kPrevPass));
    ui->txtSession->setText(ReadSetting(SettingKeys::kPrevSession));
    ui->txtUser->setFocus(Qt::OtherFocusReason);
}

void frmSelectConnect::LoadConnectionList() {
    QSignalBlocker quiet(ui->List1);
    ui->List1->clear();
    for (const QString& entry : SplitConnectionList(ReadSetting(SettingKeys::kSessionList))) {
        // The row shows the host string and keeps the whole entry.
        auto* item = new QListWidgetItem(ParseConnectionEntry(entry).host, ui->List1);
        item->setData(kEntryRole, entry);
    }
}

void frmSelectConnect::List1_Click() {
    const QList<QListWidgetItem*> selected = ui->List1->selectedItems();
    if (selected.isEmpty()) return;
    const QString entry = selected.first()->data(kEntryRole).toString();
    if (entry.isEmpty()) return;
    const ConnectionLogin login = ParseConnectionEntry(entry);
    ui->txtUser->setText(login.user);
    ui->txtPass->setText(login.password);
    ui->txtSession->setText(login.host);
}

void frmSelectConnect::List1_KeyDown() {
    const QList<QListWidgetItem*> selected = ui->List1->selectedItems();
    if (selected.isEmpty()) return;
    // Removing a row moves the current row; that is not a click.
    QSignalBlocker quiet(ui->List1);
    delete selected.first();
    ui->List1->clearSelection();
    ui->List1->setCurrentRow(-1);
}

void frmSelectConnect::txtUser_LostFocus() {
    if (!IsAdministrator(ui->txtUser->text())) ShowWarning(kWarnUser1, kWarnUser2);
}

bool frmSelectConnect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->List1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        List1_KeyDown();
        return true;
    }
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && event->type() == QEvent::FocusOut && IsUserFocusChange(event)) {
        if (field == ui->txtSession) field->setText(field->text().trimmed());
        if (field == ui->txtUser) txtUser_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmSelectConnect::cmdConnect_Click() {
    gUserName = ui->txtUser->text().trimmed();
    gPassword = ui->txtPass->text().trimmed();
    gHostString = ui->txtSession->text().trimmed();
    try {
        OraOpen();
    } catch (...) {
        // The fixed message, and under it the database's own reason (ORA-01017, ORA-12154 ...).
        LogCurrentError(QStringLiteral("OraOpen"));
        ShowFailure(QString(), kConnectFailed, ErrorCause(std::current_exception()));
        return;
    }
    canceled_ = false;
    // The login counts whatever happens while it is remembered.
    try {
        if (ui->Check1->isChecked()) AddToConnectionList();
    } catch (...) {
    }
    try {
        WriteLastLogin();
    } catch (...) {
    }
    accept();
}

void frmSelectConnect::AddToConnectionList() {
    const QString entry =
        BuildConnectionEntry(ui->txtSession->text(), ui->txtUser->text(), ui->txtPass->text());
    QStringList rows;
    for (int i = 0; i < ui->List1->count(); ++i) rows << ui->List1->item(i)->data(kEntryRole).toString();
    if (const std::optional<QString> stored = AppendConnectionEntry(rows, entry))
        WriteSetting(SettingKeys::kSessionList, *stored);
}

void frmSelectConnect::WriteLastLogin() {
    WriteSettings({{SettingKeys::kPrevUser, ui->txtUser->text().trimmed()},
                   {SettingKeys::kPrevPass, ui->txtPass->text().trimmed()},
                   {SettingKeys::kPrevSession, ui->txtSession->text().trimmed()}});
}

void frmSelectConnect::cmdCancel_Click() { reject(); }
