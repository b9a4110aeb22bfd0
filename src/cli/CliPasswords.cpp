#include "CliPasswords.h"

#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// The terminal's settings while echo is off, for the interrupt handler to put back.
struct termios gSavedTerminal;
volatile sig_atomic_t gEchoOff = 0;

void RestoreTerminalAndStop(int signal) {
    if (gEchoOff) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Reads one line from the terminal with echo off; the terminal is put back also on Ctrl+C.
std::optional<std::string> AskWithoutEcho(const QString& prompt) {
    struct termios quiet;
    if (tcgetattr(STDIN_FILENO, &gSavedTerminal) != 0) return std::nullopt;
    quiet = gSavedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    const auto previousInt = std::signal(SIGINT, RestoreTerminalAndStop);
    const auto previousTerm = std::signal(SIGTERM, RestoreTerminalAndStop);
    gEchoOff = 1;
    // Echo goes off before the prompt shows, so nothing typed after it can appear; typed ahead is dropped.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);

    std::string line;
    bool ended = false;
    for (int c; (c = std::fgetc(stdin)) != EOF;) {
        if (c == '\n') {
            ended = true;
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTerminal);
    gEchoOff = 0;
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    std::fputc('\n', stderr);
    if (!ended && line.empty()) return std::nullopt;
    return line;
}

}  // namespace

std::optional<QString> ReadPassword(const char* variable, const QString& prompt) {
    const QString fromVariable = qEnvironmentVariable(variable).trimmed();
    if (!fromVariable.isEmpty()) return fromVariable;
    if (!isatty(STDIN_FILENO)) return std::nullopt;
    const std::optional<std::string> typed = AskWithoutEcho(prompt);
    if (!typed) return std::nullopt;
    const QString password = QString::fromLocal8Bit(typed->c_str()).trimmed();
    if (password.isEmpty()) return std::nullopt;
    return password;
}
