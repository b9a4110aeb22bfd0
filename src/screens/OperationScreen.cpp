#include "OperationScreen.h"

#include "ErrorLog.h"
#include "Msg_Warning.h"
#include "WindowHelpers.h"
#include "basOraCommon.h"
#include "basPathControl.h"
#include "frmDialogBox.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr qint32 kStepLitColor = kColorBlue;
constexpr qint32 kStepNormalColor = qint32(0x80000012);  // system button text

std::function<void()>& SessionLostHandler() {
    static std::function<void()> handler;
    return handler;
}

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

void OperationScreen::SetSessionLostHandler(std::function<void()> handler) {
    SessionLostHandler() = std::move(handler);
}

OperationScreen::OperationScreen(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    EnterAsTab::install(this);
}

void OperationScreen::SetRunningPanel(QWidget* panel, QPoint shown, QPoint hidden) {
    panel_ = panel;
    panelShown_ = shown;
    panelHidden_ = hidden;
    MoveRunningPanel(false);
}

void OperationScreen::MoveRunningPanel(bool intoView) {
    if (!panel_) return;
    panel_->move(intoView ? panelShown_ : panelHidden_);
    panel_->raise();
}

void OperationScreen::PaintNow() {
    repaint();
    // The running flag keeps anything that slips through from starting a second run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void OperationScreen::ConnectWhenIdle(QAbstractButton* button, std::function<void()> handler) {
    connect(button, &QAbstractButton::clicked, this, [this, handler = std::move(handler)] {
        if (!running_) handler();
    });
}

void OperationScreen::RunOperation(const std::function<void()>& operation) {
    if (running_) return;
    FlagScope running(running_);
    failureCause_.clear();
    MoveRunningPanel(true);
    PaintNow();
    OraClose();
    try {
        operation();
    } catch (...) {
        // An error never ends the program; the frame still reopens the session below.
        LogCurrentError(windowTitle());
    }
    ReopenSharedSession();
    MoveRunningPanel(false);
}

void OperationScreen::ReopenSharedSession() {
    QString cause;
    try {
        OraOpen();
        return;
    } catch (...) {
        LogCurrentError(QStringLiteral("OraOpen"));
        cause = ErrorCause(std::current_exception());
    }
    // Nothing half-open stays behind: the program is simply not connected any more.
    OraClose();
    ShowFailure(QString(), OperationText::kReopenFailed, cause);
    if (SessionLostHandler()) SessionLostHandler()();
}

bool OperationScreen::Attempt(const QString& context, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (...) {
        LogCurrentError(context);
        failureCause_ = ErrorCause(std::current_exception());
        return false;
    }
}

bool OperationScreen::ReportOutcome(bool succeeded, const QString& doneText, const QString& failedText) {
    if (succeeded)
        ShowWarning(QString(), doneText, kColorBlue);
    else
        ShowFailure(QString(), failedText, failureCause_);
    return succeeded;
}

namespace {

// The text of a text box or of an editable combo box, through one setter and getter.
void EditText(QWidget* field, const std::function<QString(const QString&)>& change) {
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->setText(change(edit->text()));
    else if (auto* combo = qobject_cast<QComboBox*>(field))
        combo->setEditText(change(combo->currentText()));
}

}  // namespace

void OperationScreen::ClearFields(std::initializer_list<QWidget*> fields) {
    for (QWidget* field : fields) EditText(field, [](const QString&) { return QString(); });
}

void OperationScreen::TrimFields(std::initializer_list<QWidget*> fields) {
    for (QWidget* field : fields) EditText(field, [](const QString& text) { return text.trimmed(); });
}

bool OperationScreen::ShowFirstFailure(const InputChecks& checks) {
    const InputCheck* failed = FirstFailedCheck(checks);
    if (!failed) return false;
    ShowWarning(QString(), failed->message);
    if (auto* field = findChild<QWidget*>(failed->field)) field->setFocus();
    return true;
}

bool OperationScreen::LoadUserList(QComboBox* list) {
    list->clear();
    try {
        list->addItems(FillUserList());
    } catch (...) {
        // The screen still opens: a user typed by hand can be used.
        LogCurrentError(QStringLiteral("FillUserList"));
        ShowFailure(QString(), OperationText::kUserListFailed, ErrorCause(std::current_exception()));
        list->setEditText(QString());
        return false;
    }
    list->setCurrentIndex(-1);
    list->setEditText(QString());
    return true;
}

bool OperationScreen::PresetListedUser(QComboBox* list, const QString& user) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) != user) continue;
        list->setCurrentIndex(i);
        list->setEditText(user);
        return true;
    }
    return false;
}

void OperationScreen::BrowseInto(QLineEdit* field, int mode, const QString& user, const QString& iniFileName,
                                 const QString& mask, const QString& title) {
    try {
        field->setText(ChooseWithDialogBox(mode, user, iniFileName, mask, title));
    } catch (...) {
        // The chooser reports its own problems; the field keeps its text.
        LogCurrentError(title);
    }
}

void OperationScreen::BrowseExportTool(QLineEdit* field) {
    BrowseInto(field, frmDialogBox::ModeOpen, QStringLiteral("ExeExport"), GetFileName(field->text()),
               QStringLiteral("exp"), QStringLiteral("EXEファイル"));
}

void OperationScreen::BrowseImportTool(QLineEdit* field) {
    BrowseInto(field, frmDialogBox::ModeOpen, QStringLiteral("ExeImport"), GetFileName(field->text()),
               QStringLiteral("imp"), QStringLiteral("EXEファイル"));
}

void OperationScreen::BrowseDumpFile(QLineEdit* field) {
    BrowseInto(field, frmDialogBox::ModeOpen, QStringLiteral("DMP"), GetFileName(field->text()),
               QStringLiteral("*.dmp"), QStringLiteral("DMPファイル"));
}

void OperationScreen::BrowseDumpFolder(QLineEdit* field) {
    BrowseInto(field, frmDialogBox::ModeFolder, QStringLiteral("Folder"), QString(), QString(),
               QStringLiteral("フォルダ選択"));
}

void OperationScreen::ShowToolOutput(QLabel* label, const QString& line) {
    label->setToolTip(line);
    label->setText(label->fontMetrics().elidedText(line.simplified(), Qt::ElideRight, label->width()));
}

void OperationScreen::StyleToolOutput(QLabel* label) {
    label->setFont(UiGothicFont(8));
    SetTextColor(label, 0x00808080);
}

void OperationScreen::LightStepLabels(int messageCount, int titleCount, int litMessage, int litTitle) {
    const auto light = [this](const QString& name, bool lit) {
        if (auto* label = findChild<QLabel*>(name)) SetTextColor(label, lit ? kStepLitColor : kStepNormalColor);
    };
    for (int i = 0; i < messageCount; ++i) light(QStringLiteral("lblMessage_%1").arg(i), i == litMessage);
    for (int i = 0; i < titleCount; ++i) light(QStringLiteral("lblTitle_%1").arg(i), i == litTitle);
}

void OperationScreen::reject() {
    if (running_) return;  // Escape during a run must not leave it half done
    QDialog::reject();
}

void OperationScreen::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
