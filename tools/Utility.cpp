#include "Utility.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace tools {

std::vector<std::string> TakeArguments(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (int i = 1; i < argc; ++i) {
        const bool positionalLogon = i == 1 && !std::strchr(argv[i], '=');
        if (positionalLogon || strncasecmp(argv[i], "userid=", 7) == 0) WipePassword(argv[i]);
    }
    return arguments;
}

int Succeeded(Report& report, const std::string& what) {
    report.line(what + (report.hadWarnings() ? " terminated successfully with warnings."
                                             : " terminated successfully without warnings."));
    return 0;
}

int Failed(Report& report, const std::string& prefix, const std::string& what) {
    report.line(prefix + "-00000: " + what + " terminated unsuccessfully");
    return 1;
}

int RunUtility(int argc, char** argv, const UtilityFrame& frame,
               int (*run)(const std::vector<std::string>& arguments, Report& report)) {
    const std::vector<std::string> arguments = TakeArguments(argc, argv);
    Report report;
    report.screenOnly("\n" + std::string(frame.what) + ": Release 1.0.0 - Production on " + BannerTime() + "\n");
    try {
        return run(arguments, report);
    } catch (const ParameterError& e) {
        report.line(e.what());
        report.line(std::string(frame.parameterError) + ": failed to process parameters, type '" + frame.prefix +
                    " HELP=Y' for help");
        return Failed(report, frame.prefix, frame.what);
    } catch (const std::exception& e) {
        report.line(std::string(frame.otherError) + ": " + e.what());
        return Failed(report, frame.prefix, frame.what);
    }
}

void OracleError(Report& report, const std::string& prefix, int code, const std::string& message) {
    report.line(prefix + "-00003: ORACLE error " + std::to_string(code) + " encountered");
    report.line(message);
}

std::function<void()> StopWhenAsked(const char* moment) {
    return [moment] {
        const char* fault = std::getenv("VELMORA_TOOL_FAULT");
        if (fault && std::strcmp(fault, moment) == 0) std::raise(SIGSTOP);
    };
}

}  // namespace tools
