#pragma once

// Command line of the export and import utilities, as Oracle's legacy utilities read it:
// an optional logon "user/password@host" first, then KEYWORD=value pairs (keywords in any case).
// PARFILE=f reads further pairs from a file, one or more a line.

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

// A refusal of the command line; message holds the LRM line(s).
class ParameterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Logon {
    std::string user;
    std::string password;
    std::string host;
    bool hasPassword = false;
};

// "user/password@host": the user before the first "/", the host after the last "@".
Logon ParseLogon(const std::string& text);

class CommandLine {
public:
    // keywords: the upper-case names this utility accepts; USERID, HELP and PARFILE always.
    // Throws ParameterError, also for a parameter file that includes itself, directly or through
    // another (LRM-00113).
    CommandLine(const std::vector<std::string>& arguments, std::set<std::string> keywords);

    std::optional<std::string> userid() const { return value("USERID"); }
    bool has(const std::string& keyword) const { return values_.count(keyword) != 0; }
    // The value as given, quotes removed.
    std::optional<std::string> value(const std::string& keyword) const;
    // A name: upper-cased unless it was quoted.
    std::optional<std::string> name(const std::string& keyword) const;
    // Y/YES/N/NO; throws ParameterError for anything else.
    bool flag(const std::string& keyword, bool byDefault) const;

private:
    void add(const std::string& pair, bool positionalAllowed);
    void readParfile(const std::string& path);

    std::set<std::string> keywords_;
    std::map<std::string, std::string> values_;  // keyword -> raw value
    std::vector<std::string> openParfiles_;      // the parameter files being read, by real path
};

std::string Upper(std::string text);

// True when both names lead to one file (the same device and inode, or the same real path for
// names of files that do not exist yet).
bool SameFile(const std::string& a, const std::string& b);

// Overwrites the password of a logon argument in place, so other users' process listings and the
// process's own command line no longer show it.
void WipePassword(char* argument);

}  // namespace tools
