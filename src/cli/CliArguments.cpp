#include "CliArguments.h"

#include "LogonArgument.h"
#include "UserScreensLogic.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct OptionSpec {
    const char* name;
    const char* valueName;  // nullptr for a flag
    const char* description;
    bool required;
};

struct CommandSpec {
    CliCommand command;
    const char* name;
    const char* summary;
    std::vector<OptionSpec> options;
    const char* passwords;  // the variables this command reads, for its help
};

const OptionSpec kConnect{"connect", "USER@HOST",
                          "the administrator's logon and host string (USER/PASSWORD@HOST is accepted; "
                          "the password is then hidden from the process list at once)",
                          true};
const OptionSpec kQuiet{"quiet", nullptr, "print only errors", false};
const OptionSpec kHelp{"help", nullptr, "show this text", false};

const std::vector<CommandSpec>& Commands() {
    static const std::vector<CommandSpec> commands = {
        {CliCommand::Restore, "restore",
         "Returns the user to the state held in the dump, all or nothing, as the restore screen does: the dump "
         "and the tool are verified before anything is dropped, a safety export is taken before the drop, and "
         "the user is put back from it when a later step fails.",
         {kConnect,
          {"dump", "FILE", "the dump file to restore", true},
          {"user", "NAME", "the user to restore", true},
          {"imp", "PATH", "the import tool (default: Import/EXE of Velmora.ini, then imp beside this program)",
           false}},
         "VELMORA_PASSWORD (administrator), VELMORA_USER_PASSWORD (the user's current password)"},
        {CliCommand::Export, "export",
         "Exports the user's schema to a new dump USER@HOST_yyyymmddhhmmss.DMP in the folder.",
         {kConnect,
          {"user", "NAME", "the user to export", true},
          {"dir", "FOLDER", "the dump folder", true},
          {"exp", "PATH", "the export tool (default: Export/EXE of Velmora.ini, then exp beside this program)",
           false}},
         "VELMORA_PASSWORD (administrator)"},
        {CliCommand::Import, "import",
         "Imports the objects of one user held in the dump into a user.",
         {kConnect,
          {"dump", "FILE", "the dump file", true},
          {"from", "NAME", "the user whose objects the dump holds", true},
          {"to", "NAME", "the user that receives them", true},
          {"imp", "PATH", "the import tool (default: Import/EXE of Velmora.ini, then imp beside this program)",
           false}},
         "VELMORA_PASSWORD (administrator)"},
        {CliCommand::CreateUser, "create-user",
         "Creates a user with the system privileges, roles and tablespaces of a reference user.",
         {kConnect,
          {"like", "NAME", "the reference user", true},
          {"user", "NAME", "the new user (not the reference user itself)", true}},
         "VELMORA_PASSWORD (administrator), VELMORA_USER_PASSWORD (the reference user's), "
         "VELMORA_NEW_PASSWORD (the new user's)"},
        {CliCommand::DropUser, "drop-user",
         "Drops a user. A user that still owns objects is dropped only with --cascade; without it the "
         "database's refusal is reported.",
         {kConnect,
          {"user", "NAME", "the user to drop", true},
          {"cascade", nullptr, "drop the user together with its objects", false}},
         "VELMORA_PASSWORD (administrator)"},
        {CliCommand::Users, "users", "Lists the database's users, one name a line.", {kConnect},
         "VELMORA_PASSWORD (administrator)"},
    };
    return commands;
}

const CommandSpec* FindCommand(const QString& name) {
    for (const CommandSpec& spec : Commands())
        if (name == QLatin1String(spec.name)) return &spec;
    return nullptr;
}

// "--name VALUE"
QString PlainSyntax(const OptionSpec& option) {
    QString text = QStringLiteral("--") + QLatin1String(option.name);
    if (option.valueName) text += QLatin1Char(' ') + QLatin1String(option.valueName);
    return text;
}

// As the usage line shows it: in brackets when it may be left out.
QString OptionSyntax(const OptionSpec& option) {
    return option.required ? PlainSyntax(option) : QLatin1Char('[') + PlainSyntax(option) + QLatin1Char(']');
}

QString UsageLine(const CommandSpec& spec) {
    QString line = QStringLiteral("velmora-cli ") + QLatin1String(spec.name);
    for (const OptionSpec& option : spec.options) line += QLatin1Char(' ') + OptionSyntax(option);
    return line;
}

const char* kClosingHelp =
    "Passwords are never taken from options: a variable, or a prompt without echo\n"
    "when standard input is a terminal; without either the command ends with status 2.\n"
    "Exit status: 0 done, 1 the operation failed, 2 bad usage, 130 stopped by Ctrl+C.\n";

QString GeneralUsage() {
    QString text = QStringLiteral("Usage:\n");
    for (const CommandSpec& spec : Commands()) text += QStringLiteral("  ") + UsageLine(spec) + QLatin1Char('\n');
    text += QStringLiteral("  velmora-cli --help | --version | COMMAND --help\n");
    return text;
}

QString GeneralHelp() {
    return QStringLiteral("velmora-cli: Velmora's operations from the command line, running the same code as "
                          "its screens.\n\n") +
           GeneralUsage() +
           QStringLiteral("\nEvery command also takes --quiet (print only errors).\n") + QLatin1String(kClosingHelp);
}

// The text broken at blanks into lines of at most 79 columns; lines after the first are indented.
QString Wrapped(const QString& text, qsizetype indent) {
    constexpr qsizetype kWidth = 79;
    QString result;
    qsizetype column = indent;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (column > indent && column + 1 + word.size() > kWidth) {
            result += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > indent) {
            result += QLatin1Char(' ');
            ++column;
        }
        result += word;
        column += word.size();
    }
    return result;
}

QString CommandHelp(const CommandSpec& spec) {
    QString text = QStringLiteral("Usage: ") + UsageLine(spec) + QStringLiteral("\n\n") +
                   Wrapped(QLatin1String(spec.summary), 0) + QStringLiteral("\n\nOptions:\n");
    std::vector<OptionSpec> options = spec.options;
    options.push_back(kQuiet);
    options.push_back(kHelp);
    qsizetype width = 0;
    for (const OptionSpec& option : options) width = std::max(width, PlainSyntax(option).size());
    for (const OptionSpec& option : options)
        text += QStringLiteral("  ") + PlainSyntax(option).leftJustified(width + 2) +
                Wrapped(QLatin1String(option.description), width + 4) + QLatin1Char('\n');
    text += QStringLiteral("\n") + Wrapped(QStringLiteral("Passwords: ") + QLatin1String(spec.passwords) + ".", 2) +
            QStringLiteral("\n") +
            QLatin1String(kClosingHelp);
    return text;
}

ParsedCommandLine Usage(const QString& error, const QString& usage) {
    ParsedCommandLine parsed;
    parsed.kind = ParsedCommandLine::UsageError;
    parsed.text = error + QStringLiteral("\n\n") + usage;
    return parsed;
}

ParsedCommandLine Text(ParsedCommandLine::Kind kind, const QString& text) {
    ParsedCommandLine parsed;
    parsed.kind = kind;
    parsed.text = text;
    return parsed;
}

}  // namespace

QString CommandName(CliCommand command) {
    for (const CommandSpec& spec : Commands())
        if (spec.command == command) return QLatin1String(spec.name);
    return QString();
}

std::optional<ConnectText> ParseConnectText(const QString& text) {
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at < 0) return std::nullopt;
    ConnectText connect;
    connect.host = text.mid(at + 1).trimmed();
    const QString logon = text.left(at);
    const qsizetype slash = logon.indexOf(QLatin1Char('/'));
    connect.user = (slash < 0 ? logon : logon.left(slash)).trimmed();
    if (slash >= 0) connect.password = logon.mid(slash + 1).trimmed();
    if (connect.user.isEmpty() || connect.host.isEmpty()) return std::nullopt;
    return connect;
}

ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
    const QString first = arguments.value(1);
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return Text(ParsedCommandLine::Help, GeneralHelp());
    if (first == QLatin1String("--version") || first == QLatin1String("-v"))
        return Text(ParsedCommandLine::Version, QStringLiteral("velmora-cli %1\n").arg(QStringLiteral(VELMORA_VERSION)));
    if (first.isEmpty()) return Usage(QStringLiteral("velmora-cli: no command given"), GeneralUsage());
    const CommandSpec* spec = FindCommand(first);
    if (!spec) return Usage(QStringLiteral("velmora-cli: unknown command '%1'").arg(first), GeneralUsage());

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    std::vector<OptionSpec> options = spec->options;
    options.push_back(kQuiet);
    options.push_back(kHelp);
    for (const OptionSpec& option : options) {
        QCommandLineOption qtOption(QLatin1String(option.name), QLatin1String(option.description));
        if (option.valueName) qtOption.setValueName(QLatin1String(option.valueName));
        parser.addOption(qtOption);
    }
    const QString prefix = QStringLiteral("velmora-cli %1: ").arg(QLatin1String(spec->name));
    const QString usage = QStringLiteral("Usage: ") + UsageLine(*spec) + QLatin1Char('\n');
    QStringList rest = arguments.mid(2);
    rest.prepend(arguments.value(0));
    if (!parser.parse(rest)) return Usage(prefix + parser.errorText(), usage);
    if (parser.isSet(QStringLiteral("help"))) return Text(ParsedCommandLine::Help, CommandHelp(*spec));
    if (!parser.positionalArguments().isEmpty())
        return Usage(prefix + QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front()),
                     usage);
    for (const OptionSpec& option : options) {
        if (!option.required) continue;
        if (!parser.isSet(QLatin1String(option.name)))
            return Usage(prefix + QStringLiteral("--%1 is missing").arg(QLatin1String(option.name)), usage);
        if (parser.value(QLatin1String(option.name)).trimmed().isEmpty())
            return Usage(prefix + QStringLiteral("--%1 is empty").arg(QLatin1String(option.name)), usage);
    }

    ParsedCommandLine parsed;
    parsed.kind = ParsedCommandLine::Run;
    CliOptions& o = parsed.options;
    o.command = spec->command;
    const std::optional<ConnectText> connect = ParseConnectText(parser.value(QStringLiteral("connect")));
    if (!connect) return Usage(prefix + QStringLiteral("--connect takes USER@HOST"), usage);
    o.connect = *connect;
    auto defined = [&](const char* name) {
        return std::any_of(options.begin(), options.end(),
                           [&](const OptionSpec& option) { return std::strcmp(option.name, name) == 0; });
    };
    auto value = [&](const char* name) {
        return defined(name) ? parser.value(QLatin1String(name)).trimmed() : QString();
    };
    o.dump = value("dump");
    o.dir = value("dir");
    o.user = value("user").toUpper();
    o.from = value("from").toUpper();
    o.to = value("to").toUpper();
    o.like = value("like").toUpper();
    o.tool = spec->command == CliCommand::Export ? value("exp") : value("imp");
    o.cascade = defined("cascade") && parser.isSet(QStringLiteral("cascade"));
    o.quiet = parser.isSet(QStringLiteral("quiet"));
    // Before any password is asked for: the clone would drop the reference user first.
    if (o.command == CliCommand::CreateUser && SameUserName(o.like, o.user))
        return Usage(prefix + CreateUserText::kSameUser, usage);
    return parsed;
}

QStringList TakeArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    static const char kOption[] = "--connect";
    const std::size_t length = std::strlen(kOption);
    for (int i = 1; i < argc; ++i) {
        // "--connect VALUE", "--connect=VALUE" and the single-dash spellings the parser accepts too.
        char* name = argv[i][0] == '-' && argv[i][1] == '-' ? argv[i] + 1 : argv[i];
        if (std::strcmp(name, kOption + 1) == 0 && i + 1 < argc)
            WipeLogonPassword(argv[++i]);
        else if (std::strncmp(name, kOption + 1, length - 1) == 0 && name[length - 1] == '=')
            WipeLogonPassword(name + length);
    }
    return arguments;
}
