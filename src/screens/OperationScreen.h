#pragma once

#include "InputChecks.h"

#include <QDialog>
#include <QPoint>
#include <QString>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

// The frame every operation screen runs in (export, import, restore, create-similar, drop): a
// dialog base that keeps the running flag, moves the running panel in and out, closes the shared
// session for a run and reopens it afterwards whatever happened, shows the first failed input
// check, fills the user lists and keeps a failure's error for diagnosis.
//
// Usage:
//   class frmExport : public OperationScreen {
//       frmExport() {
//           ui->setupUi(this);
//           SetRunningPanel(ui->fraMessage, TwipsToPixels(90, 0), TwipsToPixels(90, 3600));
//           ConnectWhenIdle(ui->cmdGo, [this] { cmdGo_Click(); });   // likewise 終了 and 参照
//       }
//       void Load() { ...; LoadUserList(ui->cboUser); PresetListedUser(ui->cboUser, ReadSetting(...)); }
//       void cmdGo_Click() {
//           TrimFields({ui->txtExport, ui->cboUser, ui->txtDMPPath});
//           if (ShowFirstFailure(checks)) return;
//           if (!AskYesNo(QString(), question)) return;
//           RunOperation([&] {                        // panel in and painted, shared session closed
//               const bool ok = Attempt(QStringLiteral("DMPExport"), [&] { control.DMPExport(); });
//               if (ReportOutcome(ok, doneText, failedText)) WriteSettings({...});
//           });                                       // session reopened (or warned), panel out
//       }
//   };
// Enter acts as Tab on every operation screen; Escape and the close box do nothing during a run.
class OperationScreen : public QDialog {
    Q_OBJECT
public:
    bool Running() const { return running_; }

    // What the program does when the shared session cannot be reopened after a run (the main
    // window shows its not-connected state); set once by the application.
    static void SetSessionLostHandler(std::function<void()> handler);

    // The screens' browse buttons, each with its chooser's settings (the utilities are called "exp"
    // and "imp" on this platform; the tools and the dump file start from the field's file name): the
    // field takes FullPathName, "" when cancelled. A chooser that fails leaves the field as it was.
    // Also for screens without a run.
    static void BrowseExportTool(QLineEdit* field);
    static void BrowseImportTool(QLineEdit* field);
    static void BrowseDumpFile(QLineEdit* field);
    static void BrowseDumpFolder(QLineEdit* field);

protected:
    explicit OperationScreen(QWidget* parent = nullptr);

    // The running panel and its two places (pixels); SetRunningPanel puts it out of view.
    void SetRunningPanel(QWidget* panel, QPoint shown, QPoint hidden);
    void MoveRunningPanel(bool intoView);
    // Repaints at once and lets pending window events run once; user input stays held back.
    void PaintNow();

    // The handler runs on a click only while no run is under way.
    void ConnectWhenIdle(QAbstractButton* button, std::function<void()> handler);

    // The run frame: running flag on, panel moved in and painted, shared session closed; then the
    // operation; then the session reopened (a warning and the session-lost handler when it cannot
    // be), the panel moved out and the flag off. The operation reports its own outcome; anything it
    // lets escape is logged and ends the run as well.
    void RunOperation(const std::function<void()>& operation);

    // Runs one step of an operation; false when it raised, with the error logged to stderr (one
    // line: number, source, description) and its description kept as the run's failure cause.
    bool Attempt(const QString& context, const std::function<void()>& step);

    // The outcome of a run: the success text in blue, or the failure text in the box's design
    // colour with the failure cause under it. Returns `succeeded`, so the caller remembers its
    // inputs only after a success.
    bool ReportOutcome(bool succeeded, const QString& doneText, const QString& failedText);

    // Text boxes and editable combo boxes, in the order given: their text emptied, or trimmed of
    // leading and trailing blanks and written back.
    static void ClearFields(std::initializer_list<QWidget*> fields);
    static void TrimFields(std::initializer_list<QWidget*> fields);

    // Shows the first failed check's message (Msg_Warning, design colour) and moves the focus to
    // its field; true when a check failed.
    bool ShowFirstFailure(const InputChecks& checks);

    // Fills the combo box with the database's users (FillUserList), nothing selected, its text
    // empty. A list that cannot be read is a warning; the list then stays empty and false returns.
    bool LoadUserList(QComboBox* list);
    // Puts the remembered user into the box when the list holds exactly that name (case counts).
    static bool PresetListedUser(QComboBox* list, const QString& user);

    // The running utility's latest output line on the panel's label (runs of blanks made one; the
    // start kept and the end elided to its width, since the start says what the utility is doing;
    // the whole line as tool tip); an empty line clears it.
    static void ShowToolOutput(QLabel* label, const QString& line);
    // The look of that line: small and grey, under the running notice.
    static void StyleToolOutput(QLabel* label);

    // Colours a step panel: of lblMessage_0.. and lblTitle_0.. the lit ones (index, -1 for none)
    // blue, every other one in the button-text colour.
    void LightStepLabels(int messageCount, int titleCount, int litMessage, int litTitle);

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ReopenSharedSession();
    static void BrowseInto(QLineEdit* field, int mode, const QString& user, const QString& iniFileName,
                           const QString& mask, const QString& title);

    QWidget* panel_ = nullptr;
    QPoint panelShown_;
    QPoint panelHidden_;
    bool running_ = false;
    QString failureCause_;
};

namespace OperationText {
inline const QString kUserListFailed = QStringLiteral("ﾕｰｻﾞｰの一覧を取得できませんでした");
inline const QString kReopenFailed = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽに再接続できませんでした");
}  // namespace OperationText
