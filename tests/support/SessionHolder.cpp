#include "SessionHolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

SessionHolder::SessionHolder(const QString& console, const QString& host, const QString& logon) {
    process_.start(console, {QStringLiteral("sql"), host, logon});
}

SessionHolder::~SessionHolder() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(30000)) process_.kill();
    process_.waitForFinished();
}

bool SessionHolder::ready() {
    if (!process_.waitForStarted()) return false;
    // The answer differs from the text sent, so an echo of the input does not count.
    process_.write("select 'RE' || 'ADY' from dual;\n");
    const QDeadlineTimer deadline(30000);
    for (;;) {
        process_.waitForReadyRead(100);
        output_ += process_.readAll();
        if (output_.contains("READY") || process_.state() == QProcess::NotRunning) break;
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents();
    }
    return process_.state() == QProcess::Running;
}
