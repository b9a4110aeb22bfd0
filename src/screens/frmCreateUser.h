#pragma once

#include "OperationScreen.h"
#include "UserScreensLogic.h"

#include <memory>

namespace Ui {
class frmCreateUser;
}
class ClsOracleControl;

// The create-similar-user screen: makes a new user with the system privileges, roles and
// tablespaces of a reference user. One shared instance, shown modally from the main window.
class frmCreateUser : public OperationScreen {
    Q_OBJECT
public:
    static frmCreateUser& instance();
    ~frmCreateUser() override;

    // Prepares the window and presets the reference user and its password from the settings.
    void Load();
    // Load, then show modally; returns when the screen is closed.
    int showModal();

    int StepCounter() const { return stepCounter_; }

signals:
    // After the step panel was recoloured for the current StepCounter.
    void StepDisplayed(int stepCounter);

private:
    explicit frmCreateUser(QWidget* parent = nullptr);

    void cmdGo_Click();
    void cmdCancel_Click();
    void objOracleControl_Progress();
    void objOracleControl_Initialize();

    void ApplyFonts();
    void ClearInputs();
    void TrimInputs();
    CreateUserInputs Inputs() const;
    void ShowStep();
    void CreateSimilarUser(const CreateUserInputs& inputs);
    bool RunCreateUser(const CreateUserInputs& inputs);

    Ui::frmCreateUser* ui;
    std::unique_ptr<ClsOracleControl> objOracleControl;
    int stepCounter_ = 0;
};

// The main window's 実行 → ﾕｰｻﾞｰ類似作成 entry.
void ShowCreateUserScreen();
