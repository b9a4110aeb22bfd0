#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class frmOption;
}

// The options screen: the export and import tools and the dump folder that the operation screens
// start from. One shared instance, shown modally from the main window; needs no connection.
class frmOption : public QDialog {
    Q_OBJECT
public:
    static frmOption& instance();
    ~frmOption() override;

    // Size, position and the three settings as stored; edits of an earlier showing are gone.
    void Load();
    // Load, then show modally; returns when the screen is closed.
    int showModal();

private:
    explicit frmOption(QWidget* parent = nullptr);

    void cmdGo_Click();
    void cmdExeExport_Click();
    void cmdExeImport_Click();
    void cmdDMPPath_Click();

    std::unique_ptr<Ui::frmOption> ui;
};

// The main window's ﾂｰﾙ → ｵﾌﾟｼｮﾝ entry.
void ShowOptionScreen();
