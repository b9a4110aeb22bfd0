#pragma once

// Splits Oracle SQL and PL/SQL text into tokens. Comments and white space are dropped.

#include <string>
#include <vector>

namespace localdb {

struct Token {
    enum Kind { Word, Quoted, String, Number, Symbol, End } kind = End;
    std::string text;   // Word: as typed; Quoted: the name without quotes; String: the value unescaped
    size_t offset = 0;  // position in the source
    int line = 1, column = 1;

    bool is(const char* word) const;  // Word equal to `word` ignoring case, or Symbol equal to it
    std::string upper() const;        // Word upper-cased, others as text
    // The name as Oracle stores it: unquoted words upper-cased, quoted names as written.
    std::string name() const { return kind == Quoted ? text : upper(); }
    bool isName() const { return kind == Word || kind == Quoted; }
};

// Throws OraError 1756 ("quoted string not properly terminated") or 911 for a stray character.
std::vector<Token> tokenize(const std::string& sql);

std::string upperAscii(std::string text);
std::string quoteIdentifier(const std::string& name);  // "NAME" with inner quotes doubled
std::string quoteLiteral(const std::string& value);    // 'value' with inner quotes doubled

}  // namespace localdb
