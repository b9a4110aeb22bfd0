#pragma once

// Cuts a script into statements as SQL*Plus does: a statement ends with ";" at the end of a line,
// a PL/SQL block (BEGIN/DECLARE ...) with a line holding only "/". "/" alone also ends a statement
// typed without ";". Comment lines (--, REM) between statements are skipped; EXIT or QUIT ends.

#include <istream>
#include <optional>
#include <string>

namespace localdb::console {

struct ScriptStatement {
    std::string text;  // without the ending ";" (kept for PL/SQL blocks) or "/"
    int line = 0;      // line of the script where the statement starts
};

class ScriptReader {
public:
    explicit ScriptReader(std::istream& in, bool prompt = false) : in_(in), prompt_(prompt) {}
    std::optional<ScriptStatement> next();  // nothing at the end of the input or at EXIT

private:
    std::istream& in_;
    bool prompt_;
    int line_ = 0;
};

}  // namespace localdb::console
