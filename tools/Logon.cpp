#include "Logon.h"

#include "localdb.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace tools {

namespace {

std::string Code(const std::string& prefix, int number) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s-%05d", prefix.c_str(), number);
    return buffer;
}

// Reads one line from the terminal; false at end of input.
bool Prompt(const std::string& text, std::string& answer, bool hidden) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    termios saved{};
    const bool echoOff = hidden && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (echoOff) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool ok = static_cast<bool>(std::getline(std::cin, answer));
    if (echoOff) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stdout);
    }
    return ok;
}

std::string DefaultHost() {
    for (const char* name : {"TWO_TASK", "ORACLE_SID"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

}  // namespace

std::unique_ptr<localdb::Session> LogOn(const std::optional<std::string>& userid, const std::string& prefix,
                                        int errorNumber, Report& report) {
    const bool terminal = isatty(STDIN_FILENO) == 1;
    const auto endOfInput = [&] {
        report.line(Code(prefix, 30) + ": Unexpected End-Of-File encountered while reading input");
        throw LogonFailed();
    };
    std::string text = userid.value_or("");
    for (int attempt = 1;; ++attempt) {
        if (text.empty() && terminal && !Prompt("Username: ", text, false)) endOfInput();
        Logon logon = ParseLogon(text);
        if (!logon.hasPassword && terminal) {
            if (!Prompt("Password: ", logon.password, true)) endOfInput();
        }
        if (logon.host.empty()) logon.host = DefaultHost();
        try {
            return localdb::Session::open(logon.host, logon.user, logon.password);
        } catch (const localdb::OraError& e) {
            report.line(Code(prefix, errorNumber) + ": ORACLE error " + std::to_string(e.code()) + " encountered");
            report.line(e.what());
            // A wrong or missing password is asked for again at a terminal, three times in all.
            if ((e.code() != 1017 && e.code() != 1005) || !terminal) throw LogonFailed();
            if (attempt == 3) {
                report.line(Code(prefix, 5) + ": all allowable logon attempts failed");
                throw LogonFailed();
            }
        }
        text.clear();
    }
}

std::unique_ptr<localdb::Session> OpenLogAndLogOn(const CommandLine& line, const std::string& logFailure,
                                                  const std::string& prefix, int errorNumber, Report& report) {
    // A log naming the dump would overwrite it: refused before anything is opened for writing.
    if (const auto log = line.value("LOG"); log && SameFile(*log, line.value("FILE").value_or("expdat.dmp")))
        throw ParameterError("LOG " + *log + " is the export file " + line.value("FILE").value_or("expdat.dmp") +
                             ": the log would overwrite it");
    if (const auto log = line.value("LOG"); log && !report.openLog(*log)) {
        report.line(logFailure + ": failed to open " + *log + " for write");
        throw LogonFailed();
    }
    auto session = LogOn(line.userid(), prefix, errorNumber, report);
    report.line("Connected to: Velmora local database, host string " + session->host());
    return session;
}

}  // namespace tools
