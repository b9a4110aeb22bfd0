#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace tools {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

namespace {

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool Quoted(const std::string& value) {
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

}  // namespace

Logon ParseLogon(const std::string& text) {
    Logon logon;
    std::string rest = text;
    const auto at = rest.rfind('@');
    if (at != std::string::npos) {
        logon.host = rest.substr(at + 1);
        rest.erase(at);
    }
    const auto slash = rest.find('/');
    if (slash != std::string::npos) {
        logon.password = rest.substr(slash + 1);
        logon.hasPassword = true;
        rest.erase(slash);
    }
    logon.user = rest;
    return logon;
}

CommandLine::CommandLine(const std::vector<std::string>& arguments, std::set<std::string> keywords)
    : keywords_(std::move(keywords)) {
    keywords_.insert({"USERID", "HELP", "PARFILE"});
    for (std::size_t i = 0; i < arguments.size(); ++i) add(arguments[i], i == 0);
}

void CommandLine::add(const std::string& pair, bool positionalAllowed) {
    const auto eq = pair.find('=');
    if (eq == std::string::npos) {
        if (positionalAllowed) {
            values_["USERID"] = pair;
            return;
        }
        throw ParameterError("LRM-00112: multiple values not allowed for parameter 'userid'");
    }
    const std::string keyword = Upper(Trim(pair.substr(0, eq)));
    const std::string value = Trim(pair.substr(eq + 1));
    if (!keywords_.count(keyword))
        throw ParameterError("LRM-00101: unknown parameter name '" + Trim(pair.substr(0, eq)) + "'");
    if (value.empty()) throw ParameterError("LRM-00116: syntax error at '" + keyword + "' following '='");
    if (keyword == "PARFILE") {
        readParfile(value);
        return;
    }
    values_[keyword] = value;
}

void CommandLine::readParfile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ParameterError("LRM-00109: could not open parameter file '" + path + "'");
    std::error_code error;
    const std::string real = std::filesystem::canonical(path, error).string();
    if (std::find(openParfiles_.begin(), openParfiles_.end(), real) != openParfiles_.end())
        throw ParameterError("LRM-00113: error when processing file '" + path + "'\nthe parameter file includes itself");
    openParfiles_.push_back(real);
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line.substr(0, line.find('#')));
        // Several pairs may share a line, separated by blanks.
        std::size_t pos = 0;
        while (pos < line.size()) {
            const auto end = line.find_first_of(" \t", pos);
            const std::string pair = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            if (!pair.empty()) add(pair, false);
            if (end == std::string::npos) break;
            pos = end + 1;
        }
    }
    openParfiles_.pop_back();
}

std::optional<std::string> CommandLine::value(const std::string& keyword) const {
    const auto it = values_.find(keyword);
    if (it == values_.end()) return std::nullopt;
    return Quoted(it->second) ? it->second.substr(1, it->second.size() - 2) : it->second;
}

std::optional<std::string> CommandLine::name(const std::string& keyword) const {
    const auto it = values_.find(keyword);
    if (it == values_.end()) return std::nullopt;
    return Quoted(it->second) ? it->second.substr(1, it->second.size() - 2) : Upper(it->second);
}

bool CommandLine::flag(const std::string& keyword, bool byDefault) const {
    const auto text = value(keyword);
    if (!text) return byDefault;
    const std::string v = Upper(*text);
    if (v == "Y" || v == "YES") return true;
    if (v == "N" || v == "NO") return false;
    throw ParameterError("LRM-00121: '" + *text + "' is not an allowable value for '" + Upper(keyword) + "'");
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first{}, second{};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    std::error_code error;
    const auto realA = std::filesystem::weakly_canonical(a, error);
    const auto realB = std::filesystem::weakly_canonical(b, error);
    return !error && realA == realB;
}

void WipePassword(char* argument) {
    char* slash = std::strchr(argument, '/');
    if (!slash) return;
    char* end = std::strrchr(slash, '@');
    if (!end) end = slash + std::strlen(slash);
    std::memset(slash + 1, '*', static_cast<std::size_t>(end - slash - 1));
}

}  // namespace tools
