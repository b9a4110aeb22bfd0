// localdb: the console of the local database engine.

#include "DemoDatabase.h"
#include "ResultPrinter.h"
#include "ScriptReader.h"
#include "localdb.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage:\n"
    "  localdb create HOST --system-password PASSWORD [--sys-password PASSWORD]\n"
    "      creates the database HOST with the users SYS and SYSTEM\n"
    "  localdb sql HOST USER/PASSWORD [-f FILE] [--continue]\n"
    "      runs the statements of FILE (or standard input) as USER; a statement ends with \";\" at the\n"
    "      end of a line, a PL/SQL block with a line holding only \"/\". Stops at the first error\n"
    "      unless --continue is given.\n"
    "  localdb demo\n"
    "      builds the demo database DEMO (SYSTEM/manager, SCOTT/tiger, HR/hr) when it is missing\n"
    "Databases live in the folder named by VELMORA_DATA, else in \"databases\" beside this program\n"
    "when a Velmora.ini stands there, else in $XDG_DATA_HOME/velmora/databases.\n"
    "Exit status: 0 on success, 1 on any failure.\n";

int usage() {
    std::cerr << kUsage;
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

int sql(const std::vector<std::string>& args) {
    if (args.size() < 3) return usage();
    std::string file;
    bool keepGoing = false;
    for (size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "-f" && i + 1 < args.size()) file = args[++i];
        else if (args[i] == "--continue") keepGoing = true;
        else return usage();
    }
    std::string user, password;
    if (!splitLogon(args[2], user, password)) return usage();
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
        session = localdb::Session::open(args[1], user, password);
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

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    if (args[0] == "create") return create(args);
    if (args[0] == "sql") return sql(args);
    if (args[0] == "demo" && args.size() == 1)
        return localdb::console::buildDemoDatabase(std::cout, std::cerr) ? 0 : 1;
    return usage();
}
