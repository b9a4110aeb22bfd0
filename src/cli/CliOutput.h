#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <exception>

// What velmora-cli prints: each step on its own line as it starts (standard output), the utility's
// output lines below it, indented, and a closing line with what was done and how long it took.
// Failures go to standard error: the screen's message with its cause, then the error's number,
// source and description. Quiet: only the failures.
class CliOutput {
public:
    CliOutput(QString command, bool quiet, FILE* out = stdout, FILE* err = stderr);

    void Step(const QString& text);       // a step at the left margin
    void SubStep(const QString& text);    // a step inside the one above, indented
    void ToolLine(const QString& line);   // a line of the running utility, indented further
    void Result(const QString& line);     // a line of the command's result (the user list): printed also when quiet
    // The closing line: "<text> (<seconds> 秒)".
    void Done(const QString& text);
    // "velmora-cli <command>: <text>[: <cause>] (<seconds> 秒)", then the error's line when there is one.
    void Failed(const QString& text, const QString& cause, const std::exception_ptr& error = nullptr);
    void ErrorOnly(const std::exception_ptr& error);  // one more error line (a second failure)

    QString Elapsed() const;  // "12.34 秒"

private:
    void Write(FILE* stream, const QString& line);

    QString context_;
    bool quiet_;
    FILE* out_;
    FILE* err_;
    QElapsedTimer clock_;
};
