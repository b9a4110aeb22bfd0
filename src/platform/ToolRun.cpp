#include "ToolRun.h"

#include "RaisedError.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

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
    // The line that says why a run failed: the last error line ("IMP-00010: ...", "ORA-01017: ...")
    // other than the closing "IMP-00000: ... terminated unsuccessfully", which only repeats that it
    // failed; without one, the last line.
    QString causeLine() const { return lastError_.isEmpty() ? last_ : lastError_; }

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
        static const QRegularExpression error(QStringLiteral("^\\s*[A-Z]{2,4}-(?!00000:)\\d{5}:"));
        if (error.match(line).hasMatch()) lastError_ = line;
        last_ = line;
        if (onLine_) onLine_(line);
    }

    std::function<void(const QString&)> onLine_;
    QByteArray pending_;
    QString lastError_;
    QString last_;
};

// The description of a failed run: the cause, and on a line of its own the log file.
QString Failure(const QString& cause, const QString& logFile) {
    if (logFile.isEmpty()) return cause;
    return cause + QStringLiteral("\nログ: %1").arg(logFile);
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

    const QString name = QFileInfo(program).fileName();
    if (startFailed || process.error() == QProcess::FailedToStart)
        throw RaisedError(kProgramError, source,
                          Failure(QStringLiteral("%1 を起動できません: %2").arg(name, process.errorString()), logFile));
    if (process.exitStatus() == QProcess::CrashExit) {
        QString cause = QStringLiteral("%1 が異常終了しました。").arg(name);
        if (!reader.lastLine().isEmpty()) cause += QStringLiteral(" ") + reader.lastLine().trimmed();
        throw RaisedError(kProgramError, source, Failure(cause, logFile));
    }
    if (process.exitCode() != 0 || !ReportsSuccess(reader.lastLine())) {
        const QString cause = reader.lastLine().isEmpty()
                                  ? QStringLiteral("%1 が何も出力せずに終了しました (終了コード %2)")
                                        .arg(name).arg(process.exitCode())
                                  : reader.causeLine().trimmed();
        throw RaisedError(kProgramError, source, Failure(cause, logFile));
    }
}

bool ReportsSuccess(const QString& closingLine) {
    static const QRegularExpression success(QStringLiteral("\\bterminated successfully\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return success.match(closingLine).hasMatch();
}
