#pragma once

#include "OperationScreen.h"
#include "RestoreLogic.h"
#include "UserRestore.h"

#include <memory>

namespace Ui {
class frmRestore;
}
class ClsOracleControl;
class QLabel;
class QLineEdit;

// The restore screen: returns a database user to the state held in a dump file. One shared
// instance, shown modally from the main window.
class frmRestore : public OperationScreen {
    Q_OBJECT
public:
    static frmRestore& instance();
    ~frmRestore() override;

    // Prepares the window and presets the inputs from the settings and the shared session.
    void Load();
    // Load, then show modally; returns when the screen is closed.
    int showModal();

    int StepCounter() const { return stepCounter_; }

signals:
    // After the step panel was recoloured for the current StepCounter.
    void StepDisplayed(int stepCounter);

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
    void AdvanceStep();
    void ShowStep();
    void Restore(const RestoreInputs& inputs);
    // The restore's result box, the failure's error logged; the focus on the input to correct.
    void ShowOutcome(const RestoreOutcome& outcome, const RestoreInputs& inputs);
    QWidget* InputField(RestoreInput input) const;  // the control of an input, none for None
    void RememberInputs(const RestoreInputs& inputs);
    QLabel* StepLabel(int index) const;
    QLabel* TitleLabel(int index) const;

    Ui::frmRestore* ui;
    std::unique_ptr<ClsOracleControl> objOracleControl;
    int stepCounter_ = 0;
};

// The main window's 実行 → 復元 entry.
void ShowRestoreScreen();
