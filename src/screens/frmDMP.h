#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class frmDMP;
}
class QPushButton;

// The dump management screen: lists the dump files of the dump folder and renames, copies, moves
// or deletes the selected one through the shell's file operation. One shared instance, shown
// modally from the main window; needs no connection.
class frmDMP : public QDialog {
    Q_OBJECT
public:
    enum Action { Rename = 0, Copy = 1, Move = 2, Delete = 3, Compress = 4 };

    static frmDMP& instance();
    ~frmDMP() override;

    // Size and position, the compress button hidden, the list showing the dump folder.
    void Load();
    // Load, then show modally; returns when the screen is closed.
    int showModal();

private:
    explicit frmDMP(QWidget* parent = nullptr);

    void cmdGo_Click(int index);
    QPushButton* cmdGo(int index) const;

    std::unique_ptr<Ui::frmDMP> ui;
};

// The main window's ﾂｰﾙ → ﾀﾞﾝﾌﾟ管理 entry.
void ShowDumpScreen();
