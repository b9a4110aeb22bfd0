#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// A session of another program: the database console (`localdb sql host logon`) started as a second
// process and kept logged on through its open input until the object goes.
class SessionHolder {
public:
    // console: the path of the localdb program; logon: "user/password".
    SessionHolder(const QString& console, const QString& host, const QString& logon);
    ~SessionHolder();
    SessionHolder(const SessionHolder&) = delete;
    SessionHolder& operator=(const SessionHolder&) = delete;

    // Runs one query in the other program and waits (up to 30 s) for its answer, so the logon is
    // surely made; false when the program did not start, ended or did not answer.
    bool ready();

private:
    QProcess process_;
    QByteArray output_;
};
