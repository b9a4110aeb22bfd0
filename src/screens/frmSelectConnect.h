#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class frmSelectConnect; }
class QListWidgetItem;

// The login dialog: user, password and host string, the remembered last login and a list of
// remembered logins. A successful connect opens the shared session and closes the dialog.
// One shared instance; every showing loads it anew.
class frmSelectConnect : public QDialog {
    Q_OBJECT
public:
    static frmSelectConnect& instance();
    ~frmSelectConnect() override;

    // True from loading until a connect attempt succeeds; read it after the dialog has closed.
    bool Canceled() const { return canceled_; }

    // The role in which each row of List1 keeps its stored entry (the row shows the host string).
    static constexpr int kEntryRole = Qt::UserRole;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmSelectConnect(QWidget* parent = nullptr);

    void Form_Load();
    void LoadConnectionList();
    void AddToConnectionList();
    void List1_Click();
    void List1_KeyDown();
    void txtUser_LostFocus();
    void cmdConnect_Click();
    void cmdCancel_Click();
    void WriteLastLogin();

    std::unique_ptr<Ui::frmSelectConnect> ui;
    bool canceled_ = true;
};
