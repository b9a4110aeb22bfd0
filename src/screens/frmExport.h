#pragma once

#include "OperationScreen.h"
#include "TransferLogic.h"

#include <memory>

namespace Ui {
class frmExport;
}
class ClsOracleControl;

// The export screen: saves one database user's schema to a new dump file in the dump folder. One
// shared instance, shown modally from the main window.
class frmExport : public OperationScreen {
    Q_OBJECT
public:
    static frmExport& instance();
    ~frmExport() override;

    // Prepares the window and presets the inputs from the settings and the shared session.
    void Load();
    // Load, then show modally; returns when the screen is closed.
    int showModal();

private:
    explicit frmExport(QWidget* parent = nullptr);

    void cmdGo_Click();
    void cmdExeExport_Click();
    void cmdDMPPath_Click();

    void ApplyFonts();
    void ClearInputs();
    void TrimInputs();
    void Export(const ExportInputs& inputs);
    void RememberInputs(const ExportInputs& inputs);

    Ui::frmExport* ui;
    std::unique_ptr<ClsOracleControl> objOracleControl;
};

// The main window's 実行 → ｴｸｽﾎﾟｰﾄ entry.
void ShowExportScreen();
