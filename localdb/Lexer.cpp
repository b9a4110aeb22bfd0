#include "Lexer.h"

#include "Errors.h"

#include <cctype>
#include <cstring>

namespace localdb {

std::string upperAscii(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool Token::is(const char* word) const {
    if (kind == Symbol) return text == word;
    if (kind != Word || text.size() != std::strlen(word)) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

std::string Token::upper() const { return kind == Word ? upperAscii(text) : text; }

std::string quoteIdentifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string quoteLiteral(const std::string& value) {
    std::string out = "'";
    for (char c : value) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

std::vector<Token> tokenize(const std::string& sql) {
    std::vector<Token> tokens;
    size_t i = 0;
    int line = 1;
    size_t lineStart = 0;
    auto isWordChar = [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; };
    while (i < sql.size()) {
        const unsigned char c = sql[i];
        if (c == '\n') {
            ++line;
            lineStart = ++i;
            continue;
        }
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const auto end = sql.find("*/", i + 2);
            if (end == std::string::npos) throw ora::error(1742, "comment not properly terminated");
            const size_t stop = end + 2;
            for (size_t k = i; k < stop; ++k)
                if (sql[k] == '\n') { ++line; lineStart = k + 1; }
            i = stop;
            continue;
        }
        Token t;
        t.offset = i;
        t.line = line;
        t.column = static_cast<int>(i - lineStart) + 1;
        if (std::isalpha(c) || c >= 0x80) {
            size_t j = i;
            while (j < sql.size() && isWordChar(sql[j])) ++j;
            t.kind = Token::Word;
            t.text = sql.substr(i, j - i);
            i = j;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            size_t j = i;
            while (j < sql.size() && (std::isdigit(static_cast<unsigned char>(sql[j])) || sql[j] == '.')) ++j;
            if (j < sql.size() && (sql[j] == 'e' || sql[j] == 'E') && j + 1 < sql.size() &&
                (std::isdigit(static_cast<unsigned char>(sql[j + 1])) || sql[j + 1] == '-' || sql[j + 1] == '+')) {
                j += 2;
                while (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j]))) ++j;
            }
            t.kind = Token::Number;
            t.text = sql.substr(i, j - i);
            i = j;
        } else if (c == '\'' || c == '"') {
            const char quote = static_cast<char>(c);
            std::string value;
            size_t j = i + 1;
            bool closed = false;
            while (j < sql.size()) {
                if (sql[j] == quote) {
                    if (quote == '\'' && j + 1 < sql.size() && sql[j + 1] == '\'') {
                        value += '\'';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                if (sql[j] == '\n') { ++line; lineStart = j + 1; }
                value += sql[j++];
            }
            if (!closed) {
                if (quote == '\'') throw ora::error(1756, "quoted string not properly terminated");
                throw ora::error(1740, "missing double quote in identifier");
            }
            if (quote == '"' && value.empty()) throw ora::error(1741, "illegal zero-length identifier");
            t.kind = quote == '\'' ? Token::String : Token::Quoted;
            t.text = value;
            i = j;
        } else {
            static const char* twoChar[] = {"||", "<>", "!=", "<=", ">=", "=>", ":=", "^=", ".."};
            t.kind = Token::Symbol;
            t.text = std::string(1, static_cast<char>(c));
            for (const char* op : twoChar)
                if (sql.compare(i, 2, op) == 0) t.text = op;
            if (t.text.size() == 1 && !std::strchr("()[],.;*+-/=<>:@%!|&?", c))
                throw ora::error(911, ora::kInvalidCharacter);
            i += t.text.size();
        }
        tokens.push_back(std::move(t));
    }
    Token end;
    end.offset = sql.size();
    end.line = line;
    end.column = static_cast<int>(sql.size() - lineStart) + 1;
    tokens.push_back(end);
    return tokens;
}

}  // namespace localdb
