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

// Reads a statement line by line, keeping its quotes and comments open across lines, so that each
// line is looked at once.
class StatementScanner {
public:
    // Takes the next line; true when the statement so far ends with ";" outside quotes and comments.
    bool endsWithSemicolon(const std::string& line) {
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (comment_) {
                if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                    comment_ = false;
                    ++i;
                }
                continue;
            }
            if (quote_) {
                if (c == quote_) quote_ = 0;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote_ = c;
                endsWith_ = false;
            } else if (c == '-' && i + 1 < line.size() && line[i + 1] == '-') {
                break;
            } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                comment_ = true;
                ++i;
            } else if (c == ';') {
                endsWith_ = true;
                semicolon_ = lineStart_ + i;
            } else if (!std::isspace(static_cast<unsigned char>(c))) {
                endsWith_ = false;
            }
        }
        lineStart_ += line.size() + 1;  // the lines are joined with "\n"
        return endsWith_ && !quote_ && !comment_;
    }
    // Where the ";" that ends the statement stands in the lines joined.
    size_t semicolon() const { return semicolon_; }

private:
    size_t lineStart_ = 0;
    size_t semicolon_ = 0;
    char quote_ = 0;
    bool comment_ = false;
    bool endsWith_ = false;
};

}  // namespace

std::optional<ScriptStatement> ScriptReader::next() {
    std::string buffer;
    StatementScanner scanner;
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
        if (block || !scanner.endsWithSemicolon(line)) continue;
        buffer.erase(scanner.semicolon());
        return ScriptStatement{buffer, start};
    }
    if (!trim(buffer).empty()) return ScriptStatement{buffer, start};
    return std::nullopt;
}

}  // namespace localdb::console
