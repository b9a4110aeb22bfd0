// Statements on a schema's objects: CREATE/DROP TABLE, VIEW, INDEX, SEQUENCE, ALTER/TRUNCATE TABLE.
// Each is DDL: it commits the transaction under way first and commits itself.

#include "LocalSession.h"

#include "Privileges.h"
#include "SchemaFile.h"
#include "TokenStream.h"

#include <algorithm>
#include <limits>

namespace localdb {
namespace {

// Index of the ")" that closes the "(" at `open`.
size_t closingParen(const std::vector<Token>& tokens, size_t open, size_t end) {
    int depth = 0;
    for (size_t i = open; i < end; ++i) {
        if (tokens[i].is("(")) ++depth;
        if (tokens[i].is(")") && --depth == 0) return i;
    }
    throw ora::error(907, "missing right parenthesis");
}

std::int64_t signedNumber(TokenStream& in) {
    const bool negative = in.accept("-");
    const Token& tok = in.next();
    if (tok.kind != Token::Number) throw ora::error(2017, "integer value required");
    try {
        const std::int64_t v = std::stoll(tok.text);
        return negative ? -v : v;
    } catch (...) {
        return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
}

// ORA-00942 unless the schema behind alias holds a table of the user's (bookkeeping tables excluded).
void requireUserTable(Connection& db, const std::string& alias, const std::string& table) {
    Statement s(db.get(), "SELECT 1 FROM " + quoteIdentifier(alias) + ".sqlite_master WHERE type = 'table' AND name = ? AND " +
                              schema::kUserObjectFilter);
    s.bind(1, table);
    if (!s.step()) throw ora::error(942, ora::kNoSuchTable);
}

}  // namespace

LocalSession::ObjectRef LocalSession::objectRef(TokenStream& in) {
    ObjectRef ref;
    ref.name = in.name();
    if (in.accept(".")) {
        ref.owner = ref.name;
        ref.name = in.name();
    }
    if (ref.owner == user_.name) ref.owner.clear();
    return ref;
}

bool LocalSession::objectExists(const std::string& alias, const std::string& name) {
    const std::string schema = quoteIdentifier(alias);
    Statement s(work_.get(), "SELECT 1 FROM " + schema + ".sqlite_master WHERE name = ?1 COLLATE NOCASE "
                             "UNION ALL SELECT 1 FROM " + schema + ".\"ORA$SEQUENCES\" WHERE NAME = ?1");
    s.bind(1, name);
    return s.step();
}

void LocalSession::createTable(TokenStream& in, size_t end) {
    const auto& tokens = in.tokens();
    const ObjectRef ref = objectRef(in);
    if (ref.owner.empty()) requirePrivilege(privileges::kCreateTable);
    else requireOwnerAccess(ref.owner, "CREATE ANY TABLE", false);
    commitPending();
    detachOwnersIfIdle();
    const std::string alias = schemaAlias(ref.owner);
    const std::string target = quoteIdentifier(alias) + "." + quoteIdentifier(ref.name);
    std::string sql;
    if (in.accept("AS")) {
        const Translation tr = translatorFor(user_.name).translate(tokens, in.position(), end);
        checkDictionaryViews(tr.dictionaryViews);
        for (const auto& owner : tr.owners) requireOwnerAccess(owner, "SELECT ANY TABLE", true);
        attachOwners(tr.owners);
        sql = "CREATE TABLE " + target + " AS " + tr.sql;
    } else {
        if (!in.peek().is("(")) throw ora::error(906, "missing left parenthesis");
        const size_t open = in.position();
        const size_t close = closingParen(tokens, open, end);
        // What follows the column list (TABLESPACE, STORAGE, LOGGING ...) has no meaning here.
        sql = "CREATE TABLE " + target + translatorFor(ref.owner.empty() ? user_.name : ref.owner)
                                           .translate(tokens, open, close + 1).sql;
    }
    if (objectExists(alias, ref.name)) throw ora::error(955, ora::kNameInUse);
    work_.exec(sql);
}

void LocalSession::createView(TokenStream& in, size_t end, bool orReplace) {
    const auto& tokens = in.tokens();
    const ObjectRef ref = objectRef(in);
    if (ref.owner.empty()) requirePrivilege(privileges::kCreateView);
    else requireOwnerAccess(ref.owner, "CREATE ANY VIEW", false);
    const size_t columnsStart = in.position();
    if (in.peek().is("(")) in.seek(closingParen(tokens, columnsStart, end) + 1);
    const size_t columnsEnd = in.position();
    in.expect("AS");
    size_t bodyEnd = end;
    // WITH READ ONLY / WITH CHECK OPTION: views are never written through here.
    for (size_t i = in.position(); i + 1 < end; ++i)
        if (tokens[i].is("WITH") && (tokens[i + 1].is("READ") || tokens[i + 1].is("CHECK"))) bodyEnd = i;
    const std::string owner = ref.owner.empty() ? user_.name : ref.owner;
    const Translator translator = translatorFor(owner);
    const Translation body = translator.translate(tokens, in.position(), bodyEnd);
    checkDictionaryViews(body.dictionaryViews);
    if (!body.dictionaryViews.empty() || !body.owners.empty()) throw ora::error(1031, ora::kInsufficientPrivileges);
    std::string columns;
    if (columnsEnd > columnsStart) columns = translator.translate(tokens, columnsStart, columnsEnd).sql;
    commitPending();
    detachOwnersIfIdle();
    const std::string alias = schemaAlias(ref.owner);
    const std::string target = quoteIdentifier(alias) + "." + quoteIdentifier(ref.name);
    bool replacing = false;
    {
        Statement s(work_.get(), "SELECT type FROM " + quoteIdentifier(alias) + ".sqlite_master WHERE name = ? COLLATE NOCASE");
        s.bind(1, ref.name);
        if (s.step()) {
            if (!orReplace || s.text(0) != "view") throw ora::error(955, ora::kNameInUse);
            replacing = true;
        }
    }
    if (objectExists(alias, ref.name) && !replacing) throw ora::error(955, ora::kNameInUse);
    work_.exec("BEGIN");
    try {
        if (replacing) work_.exec("DROP VIEW " + target);
        work_.exec("CREATE VIEW " + target + columns + " AS " + body.sql);
        // SQLite checks the names of a view only when it is read: read it once, as Oracle compiles it.
        Statement check(work_.get(), "SELECT * FROM " + target + " LIMIT 0");
        check.step();
        work_.exec("COMMIT");
    } catch (...) {
        work_.exec("ROLLBACK");
        throw;
    }
}

void LocalSession::createIndex(TokenStream& in, size_t end, bool unique) {
    const auto& tokens = in.tokens();
    const ObjectRef index = objectRef(in);
    in.expect("ON");
    ObjectRef table = objectRef(in);
    if (table.owner.empty() && !index.owner.empty()) table.owner = index.owner;
    if (!table.owner.empty()) requireOwnerAccess(table.owner, "CREATE ANY INDEX", false);
    if (!in.peek().is("(")) throw ora::error(906, "missing left parenthesis");
    const size_t open = in.position();
    const size_t close = closingParen(tokens, open, end);
    const std::string owner = table.owner.empty() ? user_.name : table.owner;
    const std::string columns = translatorFor(owner).translate(tokens, open, close + 1).sql;
    commitPending();
    detachOwnersIfIdle();
    const std::string alias = schemaAlias(table.owner);
    {
        Statement s(work_.get(), "SELECT 1 FROM " + quoteIdentifier(alias) +
                                     ".sqlite_master WHERE type IN ('table', 'view') AND name = ?");
        s.bind(1, table.name);
        if (!s.step()) throw ora::error(942, ora::kNoSuchTable);
    }
    if (objectExists(alias, index.name)) throw ora::error(955, ora::kNameInUse);
    work_.exec(std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + quoteIdentifier(alias) + "." +
               quoteIdentifier(index.name) + " ON " + quoteIdentifier(table.name) + columns);
}

void LocalSession::createSequence(TokenStream& in) {
    const ObjectRef ref = objectRef(in);
    if (ref.owner.empty()) requirePrivilege(privileges::kCreateSequence);
    else requireOwnerAccess(ref.owner, "CREATE ANY SEQUENCE", false);
    std::int64_t increment = 1, minValue = 1, maxValue = std::numeric_limits<std::int64_t>::max(), cache = 20;
    std::optional<std::int64_t> start;
    bool cycle = false, minGiven = false, maxGiven = false;
    while (!in.atEnd()) {
        if (in.accept("START")) {
            in.expect("WITH");
            start = signedNumber(in);
        } else if (in.accept("INCREMENT")) {
            in.expect("BY");
            increment = signedNumber(in);
            if (increment == 0) throw ora::error(4002, "INCREMENT must be a non-zero integer");
        } else if (in.accept("MINVALUE")) {
            minValue = signedNumber(in);
            minGiven = true;
        } else if (in.accept("MAXVALUE")) {
            maxValue = signedNumber(in);
            maxGiven = true;
        } else if (in.accept("CACHE")) {
            cache = signedNumber(in);
        } else if (in.accept("NOCACHE")) {
            cache = 0;
        } else if (in.accept("CYCLE")) {
            cycle = true;
        } else if (in.accept("NOCYCLE") || in.accept("ORDER") || in.accept("NOORDER") || in.accept("NOMINVALUE") ||
                   in.accept("NOMAXVALUE")) {
        } else {
            throw ora::error(933, ora::kNotProperlyEnded);
        }
    }
    if (increment < 0) {
        if (!maxGiven) maxValue = -1;
        if (!minGiven) minValue = std::numeric_limits<std::int64_t>::min() + 1;
    }
    // The lowest 64-bit value stays free: NEXTVAL keeps it for "beyond the limits".
    minValue = std::max(minValue, std::numeric_limits<std::int64_t>::min() + 1);
    if (minValue >= maxValue) throw ora::error(4004, "MINVALUE must be less than MAXVALUE");
    const __int128 span = static_cast<__int128>(maxValue) - minValue;
    const __int128 step = increment < 0 ? -static_cast<__int128>(increment) : increment;
    if (step >= span) throw ora::error(4005, "INCREMENT must be less than MAXVALUE minus MINVALUE");
    const std::int64_t first = start.value_or(increment > 0 ? minValue : maxValue);
    if (first < minValue) throw ora::error(4006, "START WITH cannot be less than MINVALUE");
    if (first > maxValue) throw ora::error(4008, "START WITH cannot be more than MAXVALUE");
    commitPending();
    detachOwnersIfIdle();
    const std::string alias = schemaAlias(ref.owner);
    if (objectExists(alias, ref.name)) throw ora::error(955, ora::kNameInUse);
    Statement insert(work_.get(), "INSERT INTO " + quoteIdentifier(alias) +
                                      ".\"ORA$SEQUENCES\"(NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, "
                                      "CACHE_SIZE, LAST_NUMBER) VALUES(?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, ref.name).bind(2, minValue).bind(3, maxValue).bind(4, increment)
        .bind(5, std::string(cycle ? "Y" : "N")).bind(6, cache).bind(7, first).run();
}

void LocalSession::dropObject(TokenStream& in, const std::string& kind) {
    const ObjectRef ref = objectRef(in);
    bool cascadeConstraints = false;
    if (kind == "TABLE" && in.accept("CASCADE")) {
        in.expect("CONSTRAINTS");
        cascadeConstraints = true;
    }
    in.accept("PURGE");
    in.expectEnd();
    const char* missing = kind == "INDEX" ? ora::kNoSuchIndex : kind == "SEQUENCE" ? ora::kNoSuchSequence : ora::kNoSuchTable;
    const int missingCode = kind == "INDEX" ? 1418 : kind == "SEQUENCE" ? 2289 : 942;
    if (!ref.owner.empty()) {
        if (!isUser(ref.owner)) throw ora::error(missingCode, missing);
        requireOwnerAccess(ref.owner, "DROP ANY " + kind, false);
    }
    commitPending();
    detachOwnersIfIdle();
    const std::string alias = schemaAlias(ref.owner);
    if (kind == "SEQUENCE") {
        Statement del(work_.get(), "DELETE FROM " + quoteIdentifier(alias) + ".\"ORA$SEQUENCES\" WHERE NAME = ?");
        del.bind(1, ref.name).run();
        if (sqlite3_changes(work_.get()) == 0) throw ora::error(missingCode, missing);
        return;
    }
    {
        Statement s(work_.get(), "SELECT 1 FROM " + quoteIdentifier(alias) + ".sqlite_master WHERE type = ? AND name = ? AND " +
                                     schema::kUserObjectFilter);
        std::string type = kind;
        for (auto& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        s.bind(1, type).bind(2, ref.name);
        if (!s.step()) throw ora::error(missingCode, missing);
    }
    const std::string target = quoteIdentifier(alias) + "." + quoteIdentifier(ref.name);
    if (cascadeConstraints) work_.exec("PRAGMA foreign_keys=OFF");
    try {
        work_.exec("DROP " + kind + " " + target);
    } catch (...) {
        if (cascadeConstraints) work_.exec("PRAGMA foreign_keys=ON");
        throw;
    }
    if (cascadeConstraints) work_.exec("PRAGMA foreign_keys=ON");
}

void LocalSession::alterTable(TokenStream& in, size_t end) {
    const auto& tokens = in.tokens();
    const ObjectRef ref = objectRef(in);
    if (!ref.owner.empty()) requireOwnerAccess(ref.owner, "ALTER ANY TABLE", false);
    const std::string owner = ref.owner.empty() ? user_.name : ref.owner;
    const Translator translator = translatorFor(owner);
    std::vector<std::string> statements;
    const std::string prefix = "ALTER TABLE ";
    std::string target;
    if (in.accept("ADD")) {
        in.accept("COLUMN");
        if (in.peek().is("(")) {
            const size_t open = in.position();
            const size_t close = closingParen(tokens, open, end);
            size_t from = open + 1;
            int depth = 0;
            for (size_t i = open + 1; i <= close; ++i) {
                if (tokens[i].is("(")) ++depth;
                if (tokens[i].is(")")) --depth;
                if ((depth == 0 && tokens[i].is(",")) || i == close) {
                    statements.push_back(" ADD COLUMN " + translator.translate(tokens, from, i).sql);
                    from = i + 1;
                }
            }
        } else {
            statements.push_back(" ADD COLUMN " + translator.translate(tokens, in.position(), end).sql);
        }
    } else if (in.accept("DROP")) {
        in.accept("COLUMN");
        statements.push_back(" DROP COLUMN " + quoteIdentifier(in.name(904, "invalid identifier")));
        in.expectEnd();
    } else if (in.accept("RENAME")) {
        if (in.accept("COLUMN")) {
            const std::string from = in.name(904, "invalid identifier");
            in.expect("TO");
            statements.push_back(" RENAME COLUMN " + quoteIdentifier(from) + " TO " +
                                 quoteIdentifier(in.name(904, "invalid identifier")));
        } else {
            in.expect("TO");
            statements.push_back(" RENAME TO " + quoteIdentifier(in.name()));
        }
        in.expectEnd();
    } else {
        throw ora::error(1735, "invalid ALTER TABLE option");
    }
    commitPending();
    detachOwnersIfIdle();
    const std::string alias = schemaAlias(ref.owner);
    requireUserTable(work_, alias, ref.name);
    target = quoteIdentifier(alias) + "." + quoteIdentifier(ref.name);
    work_.exec("BEGIN");
    try {
        for (const auto& s : statements) work_.exec(prefix + target + s);
        work_.exec("COMMIT");
    } catch (...) {
        work_.exec("ROLLBACK");
        throw;
    }
}

void LocalSession::truncateTable(TokenStream& in) {
    const ObjectRef ref = objectRef(in);
    in.expectEnd();
    if (!ref.owner.empty()) requireOwnerAccess(ref.owner, "DROP ANY TABLE", true);
    commitPending();
    detachOwnersIfIdle();
    const std::string alias = schemaAlias(ref.owner);
    requireUserTable(work_, alias, ref.name);
    work_.exec("DELETE FROM " + quoteIdentifier(alias) + "." + quoteIdentifier(ref.name));
}

}  // namespace localdb
