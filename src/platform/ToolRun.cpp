#include "ToolRun.h"

#include "RaisedError.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace {

// Splits the utility's output into lines as it arrives; keeps the last non-blank one.
class LineReader {
public:
    explicit LineReader(const std::function<void(const QString&)>& onLine) : onLine_(onLine) {}

    void feed(const QByteArray& bytes) {
        pending_ += bytes;
        qsizetype end;
        while ((end = nextBreak()) >= 0) {
            emitLine(pending_.left(end));
            qsizetype skip = end + 1;
            if (pending_.at(end) == '\r' && skip < pending_.size() && pending_.at(skip) == '\n') ++skip;
            pending_.remove(0, skip);
        }
    }
    void finish() {
        if (!pending_.isEmpty()) emitLine(pending_);
        pending_.clear();
    }
    const QString& lastLine() const { return last_; }

private:
    qsizetype nextBreak() const {
        for (qsizetype i = 0; i < pending_.size(); ++i)
            if (pending_.at(i) == '\n' || pending_.at(i) == '\r') {
                // A lone "\r" at the end may be the first half of "\r\n": wait for more.
                if (pending_.at(i) == '\r' && i + 1 == pending_.size()) return -1;
                return i;
            }
        return -1;
    }
    void emitLine(const QByteArray& bytes) {
        const QString line = QString::fromLocal8Bit(bytes);
        if (line.trimmed().isEmpty()) return;
        last_ = line;
        if (onLine_) onLine_(line);
    }

    std::function<void(const QString&)> onLine_;
    QByteArray pending_;
    QString last_;
};

QString Failure(const QString& program, const QString& what, const QString& lastLine,
                const QString& logFile) {
    QString text = QStringLiteral("%1 %2").arg(QFileInfo(program).fileName(), what);
    if (!lastLine.isEmpty()) text += QStringLiteral(" 最後の出力: %1").arg(lastLine);
    if (!logFile.isEmpty()) text += QStringLiteral(" ログ: %1").arg(logFile);
    return text;
}

}  // namespace

void RunToolAndWait(const QString& program, const QStringList& arguments, const QString& logFile,
                    const QString& source, const std::function<void(const QString&)>& onLine) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The utility must never wait for an answer on its standard input.
    process.setStandardInputFile(QProcess::nullDevice());

    LineReader reader(onLine);
    QEventLoop loop;
    bool startFailed = false;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop,
                     [&] { reader.feed(process.readAllStandardOutput()); });
    QObject::connect(&process, &QProcess::finished, &loop, [&] { loop.quit(); });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            startFailed = true;
            loop.quit();
        }
    });

    process.start();
    // Both signals arrive through the event loop, so checking the state first cannot miss them.
    if (!startFailed && process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.state() != QProcess::NotRunning) process.waitForFinished(-1);
    reader.feed(process.readAllStandardOutput());
    reader.finish();

    if (startFailed || process.error() == QProcess::FailedToStart)
        throw RaisedError(kProgramError, source,
                          Failure(program, QStringLiteral("を起動できません: %1").arg(process.errorString()),
                                  {}, logFile));
    if (process.exitStatus() == QProcess::CrashExit)
        throw RaisedError(kProgramError, source,
                          Failure(program, QStringLiteral("が異常終了しました。"), reader.lastLine(), logFile));
    if (process.exitCode() != 0)
        throw RaisedError(kProgramError, source,
                          Failure(program, QStringLiteral("が終了コード %1 で終了しました。").arg(process.exitCode()),
                                  reader.lastLine(), logFile));
}
