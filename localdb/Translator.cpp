#include "Translator.h"

#include "DictionaryViews.h"

#include <unordered_set>

namespace localdb {
namespace {

// Words passed to SQLite as keywords. Oracle reserves most of them, so they cannot be plain names.
const std::unordered_set<std::string>& keywords() {
    static const std::unordered_set<std::string> set{
        "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "IS", "NULL", "LIKE", "ESCAPE", "BETWEEN", "EXISTS",
        "ORDER", "BY", "GROUP", "HAVING", "UNION", "ALL", "INTERSECT", "EXCEPT", "DISTINCT", "UNIQUE", "AS", "ON",
        "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "FULL", "CROSS", "NATURAL", "USING", "CASE", "WHEN", "THEN",
        "ELSE", "END", "ASC", "DESC", "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE", "RECURSIVE", "CREATE",
        "TABLE", "VIEW", "INDEX", "PRIMARY", "FOREIGN", "REFERENCES", "CONSTRAINT", "DEFAULT", "CHECK", "CAST",
        "CASCADE", "ANY", "SOME", "LIMIT", "OFFSET", "COLLATE",
        // types, kept as written in declared column types
        "VARCHAR2", "NVARCHAR2", "VARCHAR", "CHAR", "NCHAR", "NUMBER", "INTEGER", "INT", "SMALLINT", "DECIMAL",
        "NUMERIC", "FLOAT", "REAL", "DATE", "TIMESTAMP", "CLOB", "NCLOB", "BLOB", "RAW", "LONG", "BINARY_FLOAT",
        "BINARY_DOUBLE", "BYTE"};
    return set;
}

const std::unordered_set<std::string>& typeWords() {
    static const std::unordered_set<std::string> set{
        "VARCHAR2", "NVARCHAR2", "VARCHAR", "CHAR", "NCHAR", "NUMBER", "INTEGER", "INT", "SMALLINT", "DECIMAL",
        "NUMERIC", "FLOAT", "REAL", "DATE", "TIMESTAMP", "CLOB", "NCLOB", "BLOB", "RAW", "LONG", "BINARY_FLOAT",
        "BINARY_DOUBLE"};
    return set;
}

// Functions SQLite knows or the engine registers; a word before "(" that is not one is a name.
const std::unordered_set<std::string>& functions() {
    static const std::unordered_set<std::string> set{
        "COUNT", "SUM", "AVG", "MIN", "MAX", "NVL", "NVL2", "DECODE", "TO_CHAR", "TO_DATE", "TO_NUMBER", "TRUNC",
        "MOD", "LPAD", "RPAD", "SUBSTR", "INSTR", "LENGTH", "UPPER", "LOWER", "TRIM", "LTRIM", "RTRIM", "REPLACE",
        "ROUND", "ABS", "COALESCE", "NULLIF", "SIGN", "CEIL", "FLOOR", "POWER", "SQRT", "GREATEST", "LEAST",
        "ORA_SYSDATE", "ORA_NEXTVAL", "ORA_CURRVAL", "TOTAL", "GROUP_CONCAT", "RANDOM", "HEX", "TYPEOF", "IFNULL",
        "INITCAP", "CONCAT", "EXP", "LN"};
    return set;
}

bool contextualKeyword(const std::vector<Token>& t, size_t i, size_t begin) {
    const std::string w = t[i].upper();
    const std::string prev = i > begin ? t[i - 1].upper() : "";
    const std::string next = t[i + 1].upper();
    if (w == "KEY") return prev == "PRIMARY" || prev == "FOREIGN";
    if (w == "NULLS") return next == "FIRST" || next == "LAST";
    if (w == "FIRST" || w == "LAST") return prev == "NULLS";
    if (w == "REPLACE") return prev == "OR";
    return false;
}

class Output {
public:
    void word(const std::string& text) { piece(text, false); }
    void attach(const std::string& text) { piece(text, true); }
    std::string take() { return std::move(out_); }
    bool empty() const { return out_.empty(); }

private:
    void piece(const std::string& text, bool attachLeft) {
        if (!out_.empty() && !attachLeft && out_.back() != '(' && out_.back() != '.') out_ += ' ';
        out_ += text;
    }
    std::string out_;
};

}  // namespace

Translator::Translator(std::string schemaOwner, std::function<bool(const std::string&)> isUser)
    : schemaOwner_(std::move(schemaOwner)), isUser_(std::move(isUser)) {}

bool Translator::isDictionaryView(const std::string& name) { return dictionaryViewExists(name); }

std::string Translator::objectName(const std::string& owner, const std::string& name) const {
    if (owner.empty() || owner == schemaOwner_) return quoteIdentifier(name);
    return quoteIdentifier(owner) + "." + quoteIdentifier(name);
}

Translation Translator::translate(const std::vector<Token>& t, size_t begin, size_t end) const {
    Translation result;
    Output out;
    int typeParenDepth = -1;  // depth of the parentheses of a type such as NUMBER(10,2)
    int depth = 0;
    bool afterDefault = false;
    for (size_t i = begin; i < end; ++i) {
        const Token& tok = t[i];
        const bool defaultPending = afterDefault;
        afterDefault = false;
        if (tok.kind == Token::Symbol) {
            const std::string& s = tok.text;
            if (s == "(") {
                ++depth;
                out.attach("(");
                continue;
            }
            if (s == ")") {
                if (depth == typeParenDepth) typeParenDepth = -1;
                --depth;
                out.attach(")");
                continue;
            }
            if (s == "," || s == ".") {
                out.attach(s);
                continue;
            }
            if (s == "^=") {
                out.word("<>");
                continue;
            }
            out.word(s);
            continue;
        }
        if (tok.kind == Token::String) {
            out.word(tok.text.empty() ? "NULL" : quoteLiteral(tok.text));  // Oracle's '' is NULL
            continue;
        }
        if (tok.kind == Token::Number) {
            if (typeParenDepth == depth) out.attach(tok.text);
            else out.word(tok.text);
            continue;
        }
        const bool qualifiedPart = i > begin && t[i - 1].is(".");
        const bool followedByDot = t[i + 1].is(".");
        const std::string word = tok.upper();
        if (tok.kind == Token::Word && !qualifiedPart) {
            // seq.NEXTVAL, owner.seq.NEXTVAL
            if (followedByDot && t[i + 2].isName() && (t[i + 2].is("NEXTVAL") || t[i + 2].is("CURRVAL"))) {
                const std::string fn = t[i + 2].is("NEXTVAL") ? "ORA_NEXTVAL" : "ORA_CURRVAL";
                out.word(fn + "('', " + quoteLiteral(tok.name()) + ")");
                i += 2;
                continue;
            }
            if (followedByDot && t[i + 2].isName() && t[i + 3].is(".") &&
                (t[i + 4].is("NEXTVAL") || t[i + 4].is("CURRVAL"))) {
                const std::string owner = tok.name();
                const std::string fn = t[i + 4].is("NEXTVAL") ? "ORA_NEXTVAL" : "ORA_CURRVAL";
                if (owner != schemaOwner_) result.owners.insert(owner);
                out.word(fn + "(" + quoteLiteral(owner == schemaOwner_ ? std::string() : owner) + ", " +
                         quoteLiteral(t[i + 2].name()) + ")");
                i += 4;
                continue;
            }
            if (word == "SYSDATE" || word == "SYSTIMESTAMP" || word == "CURRENT_DATE") {
                out.word(defaultPending ? "(ORA_SYSDATE())" : "ORA_SYSDATE()");
                continue;
            }
            if (word == "USER" && !followedByDot && !t[i + 1].is("(")) {
                out.word(quoteLiteral(schemaOwner_));
                continue;
            }
            if (word == "MINUS") {
                out.word("EXCEPT");
                continue;
            }
            if (word == "WITH") {
                out.word("WITH");
                if (!t[i + 1].is("RECURSIVE") && t[i + 1].isName() && (t[i + 2].is("(") || t[i + 2].is("AS")))
                    out.word("RECURSIVE");
                continue;
            }
            if (keywords().count(word) || contextualKeyword(t, i, begin)) {
                if (word == "DEFAULT") afterDefault = true;
                if (typeParenDepth == depth && depth >= 0 && (word == "CHAR" || word == "BYTE")) out.word(word);
                else out.word(word);
                if (typeWords().count(word) && t[i + 1].is("(")) {
                    out.attach("(");
                    ++depth;
                    typeParenDepth = depth;
                    ++i;
                }
                continue;
            }
            if (t[i + 1].is("(") && functions().count(word)) {
                out.word(word == "GREATEST" ? "MAX" : word == "LEAST" ? "MIN" : word);
                continue;
            }
            // OWNER.OBJECT: dictionary views under SYS, other users' objects, or alias.column.
            if (followedByDot && t[i + 2].isName()) {
                const std::string object = t[i + 2].name();
                if ((word == "SYS" || word == "PUBLIC") && isDictionaryView(object)) {
                    result.dictionaryViews.insert(object);
                    out.word(quoteIdentifier(dictionaryViewSqlName(object)));
                    i += 2;
                    continue;
                }
                if (word == schemaOwner_ && !t[i + 3].is(".")) {
                    out.word(quoteIdentifier(object));
                    i += 2;
                    continue;
                }
                if (isUser_ && isUser_(word)) {
                    result.owners.insert(word);
                    out.word(quoteIdentifier(word));
                    continue;
                }
            }
            if (!followedByDot && !t[i + 1].is("(") && !t[i + 1].is("AS") && isDictionaryView(word)) {
                result.dictionaryViews.insert(word);
                out.word(quoteIdentifier(dictionaryViewSqlName(word)));
                continue;
            }
        }
        // "DBA_USERS" and "SYS"."DBA_USERS" name the same views as the unquoted words. A name before AS
        // or "(" defines a WITH query and keeps its own name.
        if (tok.kind == Token::Quoted && !qualifiedPart) {
            const bool underSys = followedByDot && (tok.text == "SYS" || tok.text == "PUBLIC") && t[i + 2].isName() &&
                                  isDictionaryView(t[i + 2].name());
            if (underSys || (!followedByDot && !t[i + 1].is("(") && !t[i + 1].is("AS") && isDictionaryView(tok.text))) {
                const std::string view = underSys ? t[i + 2].name() : tok.text;
                result.dictionaryViews.insert(view);
                out.word(quoteIdentifier(dictionaryViewSqlName(view)));
                if (underSys) i += 2;
                continue;
            }
        }
        if (tok.kind == Token::Quoted && !qualifiedPart && followedByDot && t[i + 2].isName() && isUser_ &&
            tok.text != schemaOwner_ && isUser_(tok.text)) {
            result.owners.insert(tok.text);
        }
        if (tok.kind == Token::Quoted && !qualifiedPart && followedByDot && tok.text == schemaOwner_ &&
            t[i + 2].isName() && !t[i + 3].is(".")) {
            out.word(quoteIdentifier(t[i + 2].name()));
            i += 2;
            continue;
        }
        const std::string name = quoteIdentifier(tok.name());
        if (qualifiedPart) out.attach(name);
        else out.word(name);
    }
    result.sql = out.take();
    return result;
}

}  // namespace localdb
