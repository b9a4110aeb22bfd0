#pragma once

#include <QDialog>
#include <QString>

// The program's notice box with a single OK button: one shared instance.
class Msg_Warning : public QDialog {
    Q_OBJECT
public:
    static Msg_Warning& instance();

    void setMessage1(const QString& text);
    void setMessage2(const QString& text);
    void setColor(qint32 color);         // 00BBGGRR; 0 keeps the design colour (red)
    void setTimerSet(qint64 seconds);

    int showModal();
private:
    explicit Msg_Warning(QWidget* parent = nullptr);
    struct Impl;
    Impl* d;
};

inline constexpr qint32 kColorBlue = 0x00FF0000;

// Shows a notice through the shared instance; color 0 keeps the red design colour.
void ShowWarning(const QString& message1, const QString& message2, qint32 color = 0);
