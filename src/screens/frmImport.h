#pragma once

#include "OperationScreen.h"
#include "TransferLogic.h"

#include <memory>

namespace Ui {
class frmImport;
}
class ClsOracleControl;

// The import screen: loads a dump file into a database user, from the user whose objects the dump
// holds. One shared instance, shown modally from the main window.
class frmImport : public OperationScreen {
    Q_OBJECT
public:
    static frmImport& instance();
    ~frmImport() override;

    // Prepares the window and presets the inputs from the settings and the shared session.
    void Load();
    // Load, then show modally; returns when the screen is closed.
    int showModal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmImport(QWidget* parent = nullptr);

    void cmdGo_Click();
    void cmdDMPPath_Click();
    void cmdExeImport_Click();
    void txtDMPFile_Change(const QString& text);
    bool txtFromUser_KeyPress(QKeyEvent* event);

    void ApplyFonts();
    void ClearInputs();
    void TrimInputs();
    void Import(const ImportInputs& inputs);
    void RememberInputs(const ImportInputs& inputs);

    Ui::frmImport* ui;
    std::unique_ptr<ClsOracleControl> objOracleControl;
};

// The main window's 実行 → ｲﾝﾎﾟｰﾄ entry.
void ShowImportScreen();
