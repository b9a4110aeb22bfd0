#pragma once

#include "CommandLine.h"
#include "Report.h"

#include <string>
#include <vector>

namespace tools {

// Copies the arguments and overwrites the password of the logon in the process's own command line.
std::vector<std::string> TakeArguments(int argc, char** argv);

// The closing lines and exit status shared by both utilities.
int Succeeded(Report& report, const std::string& what);                         // "Export" / "Import"
int Failed(Report& report, const std::string& prefix, const std::string& what);  // "EXP" / "IMP"

// "ORA-01435: user does not exist" -> "IMP-00003: ORACLE error 1435 encountered" and the ORA line.
void OracleError(Report& report, const std::string& prefix, int code, const std::string& message);

}  // namespace tools
