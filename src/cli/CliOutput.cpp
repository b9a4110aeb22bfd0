#include "CliOutput.h"

#include "ErrorLog.h"

namespace {
const QString kStepIndent = QStringLiteral("  ");
const QString kToolIndent = QStringLiteral("      ");
}  // namespace

CliOutput::CliOutput(QString command, bool quiet, FILE* out, FILE* err)
    : context_(QStringLiteral("velmora-cli ") + command), quiet_(quiet), out_(out), err_(err) {
    clock_.start();
}

void CliOutput::Write(FILE* stream, const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    // Lines go out as they happen, also into a pipe: a CI log shows where a run stands.
    std::fflush(stream);
}

void CliOutput::Step(const QString& text) {
    if (!quiet_) Write(out_, text);
}

void CliOutput::SubStep(const QString& text) {
    if (!quiet_) Write(out_, kStepIndent + text);
}

void CliOutput::ToolLine(const QString& line) {
    if (!quiet_) Write(out_, kToolIndent + line.trimmed());
}

void CliOutput::Result(const QString& line) { Write(out_, line); }

QString CliOutput::Elapsed() const {
    return QString::number(double(clock_.elapsed()) / 1000.0, 'f', 2) + QStringLiteral(" 秒");
}

void CliOutput::Done(const QString& text) {
    if (!quiet_) Write(out_, text + QStringLiteral(" (") + Elapsed() + QLatin1Char(')'));
}

void CliOutput::Failed(const QString& text, const QString& cause, const std::exception_ptr& error) {
    QString line = context_ + QStringLiteral(": ") + text;
    if (!cause.isEmpty()) line += QStringLiteral(": ") + cause;
    Write(err_, line + QStringLiteral(" (") + Elapsed() + QLatin1Char(')'));
    if (error) ErrorOnly(error);
}

void CliOutput::ErrorOnly(const std::exception_ptr& error) { Write(err_, ErrorLine(context_, error)); }
