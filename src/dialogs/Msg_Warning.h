#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui { class Msg_Warning; }
class MessageBoxCore;

// The program's notice box with a single OK button: one shared instance.
class Msg_Warning : public QDialog {
    Q_OBJECT
public:
    static Msg_Warning& instance();
    ~Msg_Warning() override;

    void setMessage1(const QString& text);
    void setMessage2(const QString& text);
    // The cause under the two lines (several lines allowed); empty shows none.
    void setCause(const QString& text);
    void setColor(qint32 color);         // 00BBGGRR; 0 keeps the design colour (red)
    void setTimerSet(qint64 seconds);

    int showModal();

    // Escape and a close by the window manager act as OK.
    void reject() override;
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit Msg_Warning(QWidget* parent = nullptr);
    void acknowledge();

    std::unique_ptr<Ui::Msg_Warning> ui_;
    std::unique_ptr<MessageBoxCore> core_;
};

inline constexpr qint32 kColorBlue = 0x00FF0000;

// Shows a notice through the shared instance; color 0 keeps the red design colour.
void ShowWarning(const QString& message1, const QString& message2, qint32 color = 0);
// Shows a failure's fixed message and, under it, its cause, in the red design colour.
void ShowFailure(const QString& message1, const QString& message2, const QString& cause);
