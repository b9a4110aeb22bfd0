#pragma once

#include "RestoreLogic.h"
#include "UserRestore.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmRestore;
}
class ClsOracleControl;
class QLabel;
class QLineEdit;

// The restore screen: returns a database user to the state held in a dump file. One shared
// instance, shown modally from the main window.
class frmRestore : public QDialog {
    Q_OBJECT
public:
    static frmRestore& instance();
    ~frmRestore() override;

    // Prepares the window and presets the inputs from the settings and the shared session.
    void Load();
    // Load, then show modally; returns when the screen is closed.
    int showModal();

    int StepCounter() const { return stepCounter_; }
    bool Running() const { return running_; }

signals:
    // After the step panel was recoloured for the current StepCounter.
    void StepDisplayed(int stepCounter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit frmRestore(QWidget* parent = nullptr);

    void cmdGo_Click();
    void cmdCancel_Click();
    void cmdDMPPath_Click();
    void cmdExeImport_Click();
    void txtDMPFile_Change(const QString& text);
    void objOracleControl_Progress();
    void objOracleControl_Initialize();
    void objOracleControl_ToolOutput(const QString& line);

    void ApplyFonts();
    void ClearInputs();
    void TrimInputs();
    void PresetUser();
    void FocusField(RestoreField field);
    void AdvanceStep();
    void ShowStep();
    void PaintNow();
    void MovePanelIntoView(bool visible);
    void Restore(const RestoreInputs& inputs);
    void ReportOutcome(const RestoreOutcome& outcome, const RestoreInputs& inputs);
    void FocusInput(RestoreInput input);
    void RememberInputs(const RestoreInputs& inputs);
    QLabel* StepLabel(int index) const;
    QLabel* TitleLabel(int index) const;

    Ui::frmRestore* ui;
    std::unique_ptr<ClsOracleControl> objOracleControl;
    int stepCounter_ = 0;
    bool running_ = false;
};

// The main window's 実行 → 復元 entry.
void ShowRestoreScreen();
