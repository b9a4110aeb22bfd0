#pragma once

#include <QDialog>
#include <QString>

// The program's question box: one shared instance. Set Message1/Message2 (and Color, TimerSet),
// call showModal(), read YesNo(). Closing resets messages, colour and timer; YesNo stays.
class Msg_YesNo : public QDialog {
    Q_OBJECT
public:
    static Msg_YesNo& instance();

    void setMessage1(const QString& text);
    QString Message1() const;
    void setMessage2(const QString& text);
    QString Message2() const;
    void setColor(qint32 color);         // 00BBGGRR; 0 keeps the design colour (blue)
    void setTimerSet(qint64 seconds);    // stored x 1000; raises RaisedError(kErrOverflow) on overflow
    bool YesNo() const;
    void setYesNo(bool value);

    int showModal();
private:
    explicit Msg_YesNo(QWidget* parent = nullptr);
    struct Impl;
    Impl* d;
};

// Asks a question through the shared instance and returns the answer.
bool AskYesNo(const QString& message1, const QString& message2);
