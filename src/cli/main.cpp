// velmora-cli: the operations of Velmora's screens from the command line (see CliArguments.h).

#include "CliArguments.h"
#include "CliCommands.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // First of all: the arguments are copied and a password given with --connect is wiped from argv.
    const QStringList arguments = TakeArguments(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    switch (parsed.kind) {
    case ParsedCommandLine::Help:
    case ParsedCommandLine::Version:
        std::fputs(parsed.text.toUtf8().constData(), stdout);
        return CliExit::kDone;
    case ParsedCommandLine::UsageError:
        std::fputs(parsed.text.toUtf8().constData(), stderr);
        return CliExit::kUsage;
    case ParsedCommandLine::Run: break;
    }
    return RunCommand(parsed.options);
}
