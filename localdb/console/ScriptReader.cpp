#include "ScriptReader.h"

#include <cctype>
#include <iostream>

namespace localdb::console {
namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string firstWord(const std::string& s) {
    std::string word;
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') break;
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return word;
}

// True when the text ends with ";" outside quotes and comments.
bool endsWithSemicolon(const std::string& text) {
    char quote = 0;
    bool endsWith = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            endsWith = false;
            continue;
        }
        if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (c == ';') endsWith = true;
        else if (!std::isspace(static_cast<unsigned char>(c))) endsWith = false;
    }
    return endsWith && !quote;
}

}  // namespace

std::optional<ScriptStatement> ScriptReader::next() {
    std::string buffer;
    bool block = false;
    int start = 0;
    int bufferLines = 0;
    std::string line;
    while (true) {
        if (prompt_) {
            if (buffer.empty()) std::cout << "SQL> ";
            else std::cout << (bufferLines + 1 < 10 ? "  " : " ") << bufferLines + 1 << "  ";
            std::cout.flush();
        }
        if (!std::getline(in_, line)) break;
        ++line_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = trim(line);
        if (buffer.empty()) {
            if (t.empty() || t.rfind("--", 0) == 0) continue;
            const std::string word = firstWord(t);
            if (word == "REM" || word == "REMARK" || word == "PROMPT" || word == "SET") continue;
            if ((word == "EXIT" || word == "QUIT") && (t.size() == word.size() || t[word.size()] == ';' || t[word.size()] == ' '))
                return std::nullopt;
            if (t == "/") continue;
            block = word == "BEGIN" || word == "DECLARE";
            start = line_;
        }
        if (t == "/") return ScriptStatement{buffer, start};
        buffer += (buffer.empty() ? "" : "\n") + line;
        ++bufferLines;
        if (!block && endsWithSemicolon(buffer)) {
            buffer.erase(buffer.find_last_of(';'));
            return ScriptStatement{buffer, start};
        }
    }
    if (!trim(buffer).empty()) return ScriptStatement{buffer, start};
    return std::nullopt;
}

}  // namespace localdb::console
