#pragma once

// Turns Oracle SQL (queries, DML, the body of CREATE TABLE/VIEW/INDEX) into SQLite SQL by
// rewriting tokens: unquoted names are upper-cased and quoted, SYSDATE, DUAL, MINUS, sequences'
// NEXTVAL/CURRVAL and the dictionary views are mapped, WITH becomes WITH RECURSIVE, '' is NULL.
// It is not a parser: what SQLite does not accept afterwards fails there.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Lexer.h"

namespace localdb {

struct Translation {
    std::string sql;
    std::set<std::string> dictionaryViews;  // names of the dictionary views the text reads
    std::set<std::string> owners;           // other users named as OWNER.OBJECT
};

class Translator {
public:
    // `schemaOwner`: the user whose schema is "main" for the text; `isUser` tells a user name from
    // a table alias in "X.Y".
    Translator(std::string schemaOwner, std::function<bool(const std::string&)> isUser);

    Translation translate(const std::vector<Token>& tokens, size_t begin, size_t end) const;
    // The SQLite name of a possibly qualified object: "main"."T" or "OWNER"."T".
    std::string objectName(const std::string& owner, const std::string& name) const;

    static bool isDictionaryView(const std::string& name);

private:
    std::string schemaOwner_;
    std::function<bool(const std::string&)> isUser_;
};

}  // namespace localdb
