#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>

namespace Ui { class frmAbout; }

// The version screen: title, version, what the restore is for, the icon of the window it was
// opened from, and two contact fields. A click on the icon shows the staff roll.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

    // The window whose icon the screen shows as its own and in picIcon.
    void setPreForm(QWidget* form);
    // Credit texts 0 to 4 for the staff roll; another index raises RaisedError(kErrSubscriptOutOfRange).
    void setTanto(int index, const QString& text);

    // Shows the staff roll with the credit texts, modally.
    void showStaffRoll();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void contact(int index);

    std::unique_ptr<Ui::frmAbout> ui_;
    QPointer<QWidget> preForm_;
    std::array<QString, 5> tanto_;
    bool loaded_ = false;
};

// The contact fields' texts: a web address, and a mail address that the field hands on as "mailto:".
inline const QString kContactAddress = QStringLiteral("https://velmora.example.org/");
inline const QString kContactMail = QStringLiteral("support@velmora.example.org");
inline const QString kAboutMessage = QStringLiteral(
    "データベースを過去の状態に戻したい時には、ユーザを削除、ユーザ作成、過去のDMPのインポートという手順が必要ですが、"
    "面倒臭い!という事で、この作業を自動で行ってくれるのが「復元」機能です。");
