#pragma once

// Reading tokens one after another, for the statements the engine parses itself.

#include <string>
#include <vector>

#include "Errors.h"
#include "Lexer.h"

namespace localdb {

class TokenStream {
public:
    TokenStream(const std::vector<Token>& tokens, size_t start = 0) : t_(tokens), i_(start) {}

    const Token& peek(size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
    const Token& next() { const Token& tok = peek(); if (i_ < t_.size() - 1) ++i_; return tok; }
    bool atEnd() const { return peek().kind == Token::End || (peek().is(";") && peek(1).kind == Token::End); }
    bool accept(const char* word) { if (peek().is(word)) { next(); return true; } return false; }
    void expect(const char* word, int code = 905, const char* text = ora::kMissingKeyword) {
        if (!accept(word)) throw ora::error(code, text);
    }
    // An object or user name as Oracle stores it; unquoted reserved words are refused.
    std::string name(int code = 903, const char* text = "invalid table name") {
        const Token& tok = peek();
        if (!tok.isName() || (tok.kind == Token::Word && reserved(tok.upper()))) throw ora::error(code, text);
        next();
        if (tok.name().size() > 30) throw ora::error(972, ora::kIdentifierTooLong);
        return tok.name();
    }
    void expectEnd(int code = 933, const char* text = ora::kNotProperlyEnded) {
        if (!atEnd()) throw ora::error(code, text);
    }
    size_t position() const { return i_; }
    const std::vector<Token>& tokens() const { return t_; }
    void seek(size_t position) { i_ = position; }

    static bool reserved(const std::string& upperWord);

private:
    const std::vector<Token>& t_;
    size_t i_;
};

}  // namespace localdb
