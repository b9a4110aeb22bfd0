#pragma once

#include "CommandLine.h"
#include "Report.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace localdb { class Session; }

namespace tools {

// A logon that did not succeed; the lines are printed already.
class LogonFailed : public std::runtime_error {
public:
    LogonFailed() : std::runtime_error("logon failed") {}
};

// Logs on with the USERID of the command line. A refused user or password is asked again, up to
// three attempts, only when standard input is a terminal; otherwise the utility ends with the error.
// prefix: "EXP" or "IMP"; errorNumber: the utility's "ORACLE error encountered" message (56, 58).
std::unique_ptr<localdb::Session> LogOn(const std::optional<std::string>& userid, const std::string& prefix,
                                        int errorNumber, Report& report);

// The start of every run: refuses a LOG that is the FILE (ParameterError), opens the LOG file
// (logFailure, e.g. "EXP-00028", names the refusal), logs
// on and says where to. Throws LogonFailed, with the lines printed, when either fails.
std::unique_ptr<localdb::Session> OpenLogAndLogOn(const CommandLine& line, const std::string& logFailure,
                                                  const std::string& prefix, int errorNumber, Report& report);

}  // namespace tools
