#pragma once

#include "CommandLine.h"
#include "Report.h"

#include <functional>
#include <string>
#include <vector>

namespace tools {

// Copies the arguments and overwrites the password of the logon in the process's own command line.
std::vector<std::string> TakeArguments(int argc, char** argv);

// The closing lines and exit status shared by both utilities.
int Succeeded(Report& report, const std::string& what);                         // "Export" / "Import"
int Failed(Report& report, const std::string& prefix, const std::string& what);  // "EXP" / "IMP"

// What tells one utility's frame from the other's.
struct UtilityFrame {
    const char* what;            // "Export" / "Import": the banner and the closing line
    const char* prefix;          // "EXP" / "IMP"
    const char* parameterError;  // the message number of a parameter error: "EXP-00019" / "IMP-00022"
    const char* otherError;      // the message number of any other failure: "EXP-00002" / "IMP-00000"
};

// A utility's whole run: takes the arguments (wiping the password), shows the banner and runs; a
// parameter error or any other failure ends with its message and the closing lines. Returns the
// exit status.
int RunUtility(int argc, char** argv, const UtilityFrame& frame,
               int (*run)(const std::vector<std::string>& arguments, Report& report));

// "ORA-01435: user does not exist" -> "IMP-00003: ORACLE error 1435 encountered" and the ORA line.
void OracleError(Report& report, const std::string& prefix, int code, const std::string& message);

// A test hook: a function that stops the process (SIGSTOP) when VELMORA_TOOL_FAULT names `moment`,
// so a test can signal or kill it there; it does nothing otherwise.
std::function<void()> StopWhenAsked(const char* moment);

}  // namespace tools
