#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of velmora-cli: one command and its options, read with QCommandLineParser.
//
//   velmora-cli restore     --connect USER@HOST --dump FILE --user NAME [--imp PATH]
//   velmora-cli export      --connect USER@HOST --user NAME --dir FOLDER [--exp PATH]
//   velmora-cli import      --connect USER@HOST --dump FILE --from NAME --to NAME [--imp PATH]
//   velmora-cli create-user --connect USER@HOST --like NAME --user NAME
//   velmora-cli drop-user   --connect USER@HOST --user NAME [--cascade]
//   velmora-cli users       --connect USER@HOST
//   velmora-cli --help | --version | COMMAND --help          (every command also takes --quiet)

enum class CliCommand { Restore, Export, Import, CreateUser, DropUser, Users };

// USER@HOST or USER/PASSWORD@HOST; the password may hold "/" and "@" (the host follows the last "@").
struct ConnectText {
    QString user;
    std::optional<QString> password;  // only when the text holds one
    QString host;
};
// Blanks around each part are dropped, as the login dialog trims its fields; nothing when a part
// is missing.
std::optional<ConnectText> ParseConnectText(const QString& text);

struct CliOptions {
    CliCommand command = CliCommand::Users;
    ConnectText connect;
    QString dump;
    QString user;   // upper-cased, as the utilities read an unquoted name
    QString dir;
    QString from;   // upper-cased
    QString to;     // upper-cased
    QString like;   // upper-cased
    QString tool;   // --imp or --exp; "" for the default
    bool cascade = false;
    bool quiet = false;
};

struct ParsedCommandLine {
    enum Kind { Run, Help, Version, UsageError };
    Kind kind = UsageError;
    CliOptions options;
    QString text;  // Help: the help text; UsageError: the error, then the usage text
};

// arguments: as main received them, the program's name first.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

// The command's name on the command line ("create-user").
QString CommandName(CliCommand command);

// The program's arguments as texts; afterwards the password of every --connect value is wiped in
// argv itself, so that /proc/<pid>/cmdline no longer shows it.
QStringList TakeArguments(int argc, char** argv);
