// localdb: the console of the local database engine.

#include "DemoDatabase.h"
#include "ResultPrinter.h"
#include "ScriptReader.h"
#include "localdb.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage:\n"
    "  localdb create HOST [--system-password PASSWORD] [--sys-password PASSWORD]\n"
    "      creates the database HOST with the users SYS and SYSTEM\n"
    "  localdb sql HOST USER/PASSWORD [-f FILE] [--continue]\n"
    "  localdb sql USER@HOST [-f FILE] [--continue]\n"
    "      runs the statements of FILE (or standard input) as USER; a statement ends with \";\" at the\n"
    "      end of a line, a PL/SQL block with a line holding only \"/\". Stops at the first error\n"
    "      unless --continue is given.\n"
    "  localdb demo\n"
    "      builds the demo database DEMO (SYSTEM/manager, SCOTT/tiger, HR/hr) when it is missing\n"
    "Passwords given on the command line are blanked out of it at once. Without one (USER@HOST, or\n"
    "create without --system-password) the password comes from VELMORA_PASSWORD, else it is asked\n"
    "for on the terminal without echo.\n"
    "Databases live in the folder named by VELMORA_DATA, else in \"databases\" beside this program\n"
    "when a Velmora.ini stands there, else in $XDG_DATA_HOME/velmora/databases.\n"
    "Exit status: 0 on success, 1 on any failure.\n";

int usage() {
    std::cerr << kUsage;
    return 1;
}

// A password not given on the command line: VELMORA_PASSWORD, else typed on the terminal without echo.
std::optional<std::string> passwordFromEnvironmentOrTerminal(const std::string& prompt) {
    if (const char* fromEnvironment = std::getenv("VELMORA_PASSWORD")) return std::string(fromEnvironment);
    if (!::isatty(STDIN_FILENO)) return std::nullopt;
    termios saved{};
    ::tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    std::cerr << prompt << std::flush;
    std::string password;
    const bool read = static_cast<bool>(std::getline(std::cin, password));
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << "\n";
    if (!read) return std::nullopt;
    return password;
}

int noPassword() {
    std::cerr << "no password: give it in VELMORA_PASSWORD or run on a terminal\n";
    return 1;
}

int create(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage();
    std::string systemPassword, sysPassword;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--system-password" && i + 1 < args.size()) systemPassword = args[++i];
        else if (args[i] == "--sys-password" && i + 1 < args.size()) sysPassword = args[++i];
        else return usage();
    }
    if (systemPassword.empty()) {
        const auto typed = passwordFromEnvironmentOrTerminal("Password of SYSTEM: ");
        if (!typed) return noPassword();
        systemPassword = *typed;
    }
    if (systemPassword.empty()) return usage();
    try {
        localdb::createDatabase(args[1], systemPassword, sysPassword);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << "Database " << args[1] << " created in " << localdb::dataRoot().string() << ".\n";
    return 0;
}

// "user/password", the password possibly in double quotes (it may hold "/").
bool splitLogon(const std::string& text, std::string& user, std::string& password) {
    bool inQuotes = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') inQuotes = !inQuotes;
        if (text[i] == '/' && !inQuotes) {
            user = text.substr(0, i);
            password = text.substr(i + 1);
            return !user.empty();
        }
    }
    return false;
}

// "USER@HOST": a logon whose password is not on the command line.
bool isUserAtHost(const std::string& text) {
    return text.find('@') != std::string::npos && text.find('/') == std::string::npos;
}

int sql(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage();
    const bool userAtHost = isUserAtHost(args[1]);
    if (!userAtHost && args.size() < 3) return usage();
    std::string file;
    bool keepGoing = false;
    for (size_t i = userAtHost ? 2 : 3; i < args.size(); ++i) {
        if (args[i] == "-f" && i + 1 < args.size()) file = args[++i];
        else if (args[i] == "--continue") keepGoing = true;
        else return usage();
    }
    std::string host, user, password;
    if (userAtHost) {
        const auto at = args[1].rfind('@');
        user = args[1].substr(0, at);
        host = args[1].substr(at + 1);
        if (user.empty() || host.empty()) return usage();
        const auto typed = passwordFromEnvironmentOrTerminal("Enter password: ");
        if (!typed) return noPassword();
        password = *typed;
    } else {
        host = args[1];
        if (!splitLogon(args[2], user, password)) return usage();
    }
    std::ifstream script;
    if (!file.empty()) {
        script.open(file);
        if (!script) {
            std::cerr << "cannot open " << file << "\n";
            return 1;
        }
    }
    std::istream& in = file.empty() ? std::cin : script;
    const bool interactive = file.empty() && ::isatty(STDIN_FILENO);

    std::unique_ptr<localdb::Session> session;
    try {
        session = localdb::Session::open(host, user, password);
    } catch (const std::exception& e) {
        std::cout << "ERROR:\n" << e.what() << std::endl;
        return 1;
    }
    std::cout << "Connected." << std::endl;
    bool failed = false;
    localdb::console::ScriptReader reader(in, interactive);
    while (auto statement = reader.next()) {
        try {
            if (localdb::console::isQuery(statement->text)) {
                auto cursor = session->query(statement->text);
                localdb::console::printRows(std::cout, *cursor);
            } else {
                session->execute(statement->text);
                std::cout << "\n" << localdb::console::feedback(statement->text, session->rowsProcessed()) << "\n\n";
            }
        } catch (const std::exception& e) {
            failed = true;
            std::cout << "ERROR at line " << statement->line << ":\n" << e.what() << "\n" << std::endl;
            if (!keepGoing && !interactive) break;
        }
        std::cout.flush();
    }
    // Like SQL*Plus at a normal end, what the script did is committed.
    try {
        session->commit();
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        failed = true;
    }
    return failed ? 1 : 0;
}

}  // namespace

// Blanks passwords out of the command line, which other accounts can read (/proc/PID/cmdline):
// the password of "sql HOST USER/PASSWORD" and the values of create's password options.
void wipePasswords(int argc, char** argv) {
    if (argc < 2) return;
    auto blank = [](char* from, char* to) { std::memset(from, '*', static_cast<size_t>(to - from)); };
    if (std::strcmp(argv[1], "sql") == 0 && argc > 3) {
        char* slash = std::strchr(argv[3], '/');
        if (slash) blank(slash + 1, slash + std::strlen(slash));
    }
    if (std::strcmp(argv[1], "create") == 0)
        for (int i = 2; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], "--system-password") == 0 || std::strcmp(argv[i], "--sys-password") == 0)
                blank(argv[i + 1], argv[i + 1] + std::strlen(argv[i + 1]));
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    wipePasswords(argc, argv);
    if (args.empty()) return usage();
    if (args[0] == "create") return create(args);
    if (args[0] == "sql") return sql(args);
    if (args[0] == "demo" && args.size() == 1)
        return localdb::console::buildDemoDatabase(std::cout, std::cerr) ? 0 : 1;
    return usage();
}
