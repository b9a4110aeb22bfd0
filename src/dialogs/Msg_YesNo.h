#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui { class Msg_YesNo; }
class MessageBoxCore;

// The program's question box: one shared instance. Set Message1/Message2 (and Color, TimerSet),
// call showModal(), read YesNo(). Closing resets messages, colour and timer; YesNo stays.
class Msg_YesNo : public QDialog {
    Q_OBJECT
public:
    static Msg_YesNo& instance();
    ~Msg_YesNo() override;

    void setMessage1(const QString& text);
    QString Message1() const;
    void setMessage2(const QString& text);
    QString Message2() const;
    void setColor(qint32 color);         // 00BBGGRR; 0 keeps the design colour (blue)
    void setTimerSet(qint64 seconds);    // stored x 1000; raises RaisedError(kErrOverflow) on overflow
    bool YesNo() const;
    void setYesNo(bool value);

    int showModal();

    // Escape and a close by the window manager answer no, like Cancel.
    void reject() override;
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit Msg_YesNo(QWidget* parent = nullptr);
    void answer(bool yes);

    std::unique_ptr<Ui::Msg_YesNo> ui_;
    std::unique_ptr<MessageBoxCore> core_;
    bool yesNo_ = false;
};

// Asks a question through the shared instance and returns the answer.
bool AskYesNo(const QString& message1, const QString& message2);
