#pragma once

#include "OperationScreen.h"

namespace Ui {
class frmDropUser;
}

// The drop-user screen: drops one database user, with its objects when the person agrees. One
// shared instance, shown modally from the main window.
class frmDropUser : public OperationScreen {
    Q_OBJECT
public:
    static frmDropUser& instance();
    ~frmDropUser() override;

    // Prepares the window and presets the last user dropped when the list still holds it.
    void Load();
    // Load, then show modally; returns when the screen is closed.
    int showModal();

private:
    explicit frmDropUser(QWidget* parent = nullptr);

    void cmdGo_Click();
    void cmdCancel_Click();
    void Drop(const QString& user);

    Ui::frmDropUser* ui;
};

// The main window's 実行 → ﾕｰｻﾞｰ削除 entry.
void ShowDropUserScreen();
