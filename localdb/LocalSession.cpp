#include "LocalSession.h"

#include "Database.h"
#include "DictionaryViews.h"
#include "Errors.h"
#include "OraFunctions.h"
#include "Privileges.h"
#include "SchemaFile.h"
#include "TokenStream.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

namespace localdb {
namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool quoted(const std::string& s) { return s.size() >= 2 && s.front() == '"' && s.back() == '"'; }

// A user name typed at logon: quoted names keep their case, others are upper-cased.
std::string logonName(const std::string& typed) {
    const std::string t = trim(typed);
    return quoted(t) ? t.substr(1, t.size() - 2) : upperAscii(t);
}

std::string logonPassword(const std::string& typed) {
    return quoted(typed) ? typed.substr(1, typed.size() - 2) : typed;
}

std::string programName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The heading Oracle would give an unnamed column: names unquoted, the engine's functions as written.
std::string columnLabel(const char* name) {
    std::string label = name ? name : "";
    label.erase(std::remove(label.begin(), label.end(), '"'), label.end());
    for (size_t at; (at = label.find("ORA_SYSDATE()")) != std::string::npos;) label.replace(at, 13, "SYSDATE");
    for (const char* fn : {"ORA_NEXTVAL(", "ORA_CURRVAL("}) {
        for (size_t at; (at = label.find(fn)) != std::string::npos;) {
            const auto close = label.find(')', at);
            if (close == std::string::npos) break;
            std::string args = label.substr(at + 12, close - at - 12);
            std::string owner, sequence;
            const auto comma = args.find(',');
            owner = args.substr(0, comma);
            sequence = comma == std::string::npos ? "" : args.substr(comma + 1);
            auto strip = [](std::string s) {
                s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\'' || c == ' '; }), s.end());
                return s;
            };
            owner = strip(owner);
            sequence = strip(sequence);
            label.replace(at, close - at + 1, (owner.empty() ? "" : owner + ".") + sequence +
                                                  (fn[4] == 'N' ? ".NEXTVAL" : ".CURRVAL"));
        }
    }
    return label;
}

void fnNextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    callSafely(ctx, [&] {
        auto* session = static_cast<LocalSession*>(sqlite3_user_data(ctx));
        sqlite3_result_int64(ctx, session->nextValue(valueText(argv[0]), valueText(argv[1])));
    });
}

void fnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    callSafely(ctx, [&] {
        auto* session = static_cast<LocalSession*>(sqlite3_user_data(ctx));
        sqlite3_result_int64(ctx, session->currentValue(valueText(argv[0]), valueText(argv[1])));
    });
}

}  // namespace

// ---- cursor

std::optional<std::string> RowsCursor::value(int index) const {
    if (position_ < 0 || position_ >= static_cast<long>(rows_.size()))
        throw ora::error(1002, "fetch out of sequence");
    return rows_[position_].at(index);
}

std::optional<std::string> RowsCursor::value(const std::string& columnName) const {
    const std::string wanted = upperAscii(columnName);
    for (size_t i = 0; i < names_.size(); ++i)
        if (upperAscii(names_[i]) == wanted) return value(static_cast<int>(i));
    throw ora::error(904, ora::kInvalidIdentifier, wanted);
}

// ---- logon

std::unique_ptr<Session> Session::open(const std::string& host, const std::string& user, const std::string& password) {
    const auto folder = findDatabaseFolder(trim(host));
    if (!folder) throw ora::error(12154, ora::kUnknownHost);
    openDatabaseFolder(*folder);
    const std::string name = logonName(user);
    const std::string typedPassword = logonPassword(password);
    // No password is refused before any user is looked up, as the server does.
    if (typedPassword.empty()) throw ora::error(1005, ora::kNullPassword);
    try {
        auto dict = std::make_unique<Dictionary>(*folder / Dictionary::kFileName);
        const auto principal = dict->find(name);
        const bool isUser = !name.empty() && principal && principal->isUser();
        std::string earlierVerifier;
        if (!dict->passwordMatches(isUser ? principal->id : -1, typedPassword, &earlierVerifier) || !isUser)
            throw ora::error(1017, ora::kInvalidLogon);
        if (principal->accountStatus == "LOCKED") throw ora::error(28000, ora::kAccountLocked);
        if (!dict->hasPrivilege(principal->id, privileges::kCreateSession))
            throw ora::error(1045, ora::kNoCreateSession, principal->name);
        if (!earlierVerifier.empty()) {
            // The password is known now: its verifier takes the current form. Should the dictionary
            // be busy, the next logon tries again.
            try {
                dict->write([&] { dict->renewVerifier(principal->id, typedPassword, earlierVerifier); });
            } catch (const SqliteFailure&) {
            }
        }
        return std::make_unique<LocalSession>(*folder, trim(host), *principal, std::move(dict));
    } catch (const SqliteFailure& failure) {
        throw ora::error(600, ora::kInternal, failure.what());
    }
}

LocalSession::LocalSession(std::filesystem::path folder, std::string host, const Principal& user,
                           std::unique_ptr<Dictionary> dict)
    : folder_(std::move(folder)), host_(std::move(host)), user_(user), dict_(std::move(dict)),
      dateFormat_(kDefaultDateFormat) {
    dict_->write([&] {
        // A user dropped since its password was checked does not get a session.
        if (!dict_->find(user_.id)) throw ora::error(1017, ora::kInvalidLogon);
        dict_->forgetDeadSessions();
        sid_ = dict_->registerSession(user_.id, programName());
    });
    try {
        const auto file = schema::fileFor(folder_, user_.id);
        makePrivateFolder(file.parent_path());
        work_ = Connection(file, Connection::Durability::Normal);
        schema::refuseCommitsToDroppedSchemas(work_.get());
        schema::prepare(work_.get());
        registerOracleFunctions(work_.get(), &dateFormat_);
        sqlite3_create_function_v2(work_.get(), "ORA_NEXTVAL", 2, SQLITE_UTF8, this, fnNextval, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(work_.get(), "ORA_CURRVAL", 2, SQLITE_UTF8, this, fnCurrval, nullptr, nullptr, nullptr);
        Statement attach(work_.get(), std::string("ATTACH DATABASE ? AS ") + quoteIdentifier(kDictionaryAlias));
        attach.bind(1, (folder_ / Dictionary::kFileName).string()).run();
        createDictionaryViews(work_.get(), user_.id, user_.defaultTablespace);
        sqlite3_set_authorizer(work_.get(), &LocalSession::authorize, this);
    } catch (...) {
        try { dict_->write([&] { dict_->unregisterSession(sid_); }); } catch (...) {}
        throw;
    }
}

LocalSession::~LocalSession() {
    try {
        if (work_.inTransaction()) work_.exec("ROLLBACK");
    } catch (...) {
    }
    work_ = Connection();
    try {
        dict_->write([&] { dict_->unregisterSession(sid_); });
    } catch (...) {
        // A session row left behind is forgotten once this process is gone.
    }
}

// ---- what a statement may touch

// SQLite asks here for every table, column and pragma a statement on the session's connection
// uses, when it compiles the statement. The dictionary file is attached only so that the
// dictionary views can read it: any other use of it (an unqualified name that falls through to
// it, a WITH clause or a view of the user's) is refused, and the refusal answers as a missing
// table. Neither the dictionary's schema name nor the views' names can be written in a statement
// (see kDictionaryAlias and dictionaryViewSqlName), so a read qualified with that schema comes from
// the views, and the view SQLite names is always one of the engine's.
int LocalSession::authorize(void* session, int action, const char* what, const char* detail, const char* database,
                            const char* view) {
    auto* self = static_cast<LocalSession*>(session);
    // An unqualified name that neither the temporary schema nor main holds falls through to the dictionary.
    auto fallsToDictionary = [&](const char* table) {
        auto has = [&](const char* schema) {
            return sqlite3_table_column_metadata(self->work_.get(), schema, table, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr) == SQLITE_OK;
        };
        return table && has(kDictionaryAlias) && !has("temp") && !has("main");
    };
    // A table read for no column (COUNT(*), EXISTS) and a pragma come with the schema as written.
    if ((action == SQLITE_READ && detail && !*detail) || (action == SQLITE_PRAGMA && !database))
        return !database && fallsToDictionary(action == SQLITE_READ ? what : detail) ? SQLITE_DENY : SQLITE_OK;
    if (database && std::strcmp(database, kDictionaryAlias) == 0) {
        if (action != SQLITE_READ) return SQLITE_DENY;
        const auto dictionaryView = dictionaryViewOfSqlName(view);
        if (!dictionaryView) return SQLITE_DENY;
        try {
            if (dictionaryViewNeedsCatalogRights(*dictionaryView) && !self->catalogRights()) return SQLITE_DENY;
        } catch (...) {
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    }
    switch (action) {
    case SQLITE_CREATE_TEMP_INDEX: case SQLITE_CREATE_TEMP_TABLE: case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW: case SQLITE_DROP_TEMP_INDEX: case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER: case SQLITE_DROP_TEMP_VIEW:
        return SQLITE_DENY;  // the temporary schema holds the dictionary views
    default:
        return SQLITE_OK;
    }
}

bool LocalSession::catalogRights() {
    if (!catalogRights_) catalogRights_ = hasPrivilege(privileges::kSelectAnyDictionary);
    return *catalogRights_;
}

// ---- statements

void LocalSession::execute(const std::string& sql) {
    rowsProcessed_ = 0;
    catalogRights_.reset();
    auto tokens = tokenize(sql);
    if (tokens.front().is("BEGIN") || tokens.front().is("DECLARE")) {
        runPlsql(sql, tokens);
        return;
    }
    if (tokens.size() >= 2 && tokens[tokens.size() - 2].is(";")) tokens.erase(tokens.end() - 2);
    if (tokens.size() == 1) throw ora::error(900, ora::kInvalidStatement);
    try {
        dispatch(tokens, tokens.size() - 1);
    } catch (const SqliteFailure& failure) {
        detachOwnersIfIdle();
        rethrow(failure, user_.name, tokens.front().is("DELETE"));
    } catch (...) {
        detachOwnersIfIdle();
        throw;
    }
    detachOwnersIfIdle();
}

std::unique_ptr<Cursor> LocalSession::query(const std::string& sql) {
    rowsProcessed_ = 0;
    catalogRights_.reset();
    auto tokens = tokenize(sql);
    if (tokens.size() >= 2 && tokens[tokens.size() - 2].is(";")) tokens.erase(tokens.end() - 2);
    const Token& first = tokens.front();
    if (!first.is("SELECT") && !first.is("WITH") && !first.is("(")) throw ora::error(900, ora::kInvalidStatement);
    try {
        auto cursor = runQuery(tokens, 0, tokens.size() - 1);
        detachOwnersIfIdle();
        return cursor;
    } catch (const SqliteFailure& failure) {
        detachOwnersIfIdle();
        rethrow(failure, user_.name, false);
    } catch (...) {
        detachOwnersIfIdle();
        throw;
    }
}

void LocalSession::dispatch(const std::vector<Token>& tokens, size_t end) {
    TokenStream in(tokens);
    const Token& first = in.peek();
    if (first.is("SELECT") || first.is("WITH") || first.is("(")) {
        runQuery(tokens, 0, end);
        return;
    }
    if (first.is("INSERT") || first.is("UPDATE") || first.is("DELETE")) return runDml(tokens, end);
    if (in.accept("COMMIT")) {
        in.accept("WORK");
        in.expectEnd();
        return commit();
    }
    if (in.accept("ROLLBACK")) {
        in.accept("WORK");
        in.expectEnd();
        return rollback();
    }
    if (in.accept("CREATE")) {
        const bool orReplace = in.accept("OR");
        if (orReplace) in.expect("REPLACE");
        if (in.accept("UNIQUE")) {
            in.expect("INDEX");
            return createIndex(in, end, true);
        }
        if (in.accept("FORCE") || in.accept("NOFORCE")) {
            in.expect("VIEW");
            return createView(in, end, orReplace);
        }
        if (in.accept("VIEW")) return createView(in, end, orReplace);
        if (orReplace) throw ora::error(922, ora::kInvalidOption);
        if (in.accept("TABLE")) return createTable(in, end);
        if (in.accept("INDEX")) return createIndex(in, end, false);
        if (in.accept("SEQUENCE")) return createSequence(in);
        if (in.accept("USER")) return createUser(in);
        if (in.accept("ROLE")) return createRole(in);
        throw ora::error(901, "invalid CREATE command");
    }
    if (in.accept("DROP")) {
        for (const char* kind : {"TABLE", "VIEW", "INDEX", "SEQUENCE"})
            if (in.accept(kind)) return dropObject(in, kind);
        if (in.accept("USER")) return dropUser(in);
        if (in.accept("ROLE")) return dropRole(in);
        throw ora::error(950, "invalid DROP option");
    }
    if (in.accept("ALTER")) {
        if (in.accept("SESSION")) return alterSession(in);
        if (in.accept("USER")) return alterUser(in);
        if (in.accept("TABLE")) return alterTable(in, end);
        throw ora::error(940, "invalid ALTER command");
    }
    if (in.accept("GRANT")) return grant(in);
    if (in.accept("REVOKE")) return revoke(in);
    if (in.accept("TRUNCATE")) {
        in.expect("TABLE");
        return truncateTable(in);
    }
    throw ora::error(900, ora::kInvalidStatement);
}

Translator LocalSession::translatorFor(const std::string& owner) {
    return Translator(owner, [this](const std::string& name) { return isUser(name); });
}

bool LocalSession::isUser(const std::string& name) {
    const auto p = dict_->find(name);
    return p && p->isUser();
}

std::unique_ptr<RowsCursor> LocalSession::runQuery(const std::vector<Token>& tokens, size_t begin, size_t end) {
    const Translation tr = translatorFor(user_.name).translate(tokens, begin, end);
    checkDictionaryViews(tr.dictionaryViews);
    for (const auto& owner : tr.owners) requireOwnerAccess(owner, "SELECT ANY TABLE", true);
    attachOwners(tr.owners);
    // NEXTVAL writes its schema's sequences, so such a query waits for the write lock as DML does
    // and, outside a transaction, commits the numbers it drew.
    const bool drawing = drawsSequences(tr);
    const bool ownTransaction = drawing && !work_.inTransaction();
    if (drawing) lockSequencesOf(tr.owners);
    try {
        auto rows = readRows(tr);
        if (ownTransaction) commitPending();
        else if (drawing) wroteInTransaction_ = true;
        return rows;
    } catch (...) {
        if (ownTransaction && work_.inTransaction()) {
            try { work_.exec("ROLLBACK"); } catch (...) {}
        }
        throw;
    }
}

bool LocalSession::drawsSequences(const Translation& tr) { return tr.sql.find("ORA_NEXTVAL(") != std::string::npos; }

void LocalSession::lockSequencesOf(const std::set<std::string>& owners) {
    beginDml();
    restartingStaleReads([&] {
        // A write that changes nothing takes each schema's write lock, waiting for it as DML does.
        work_.exec("UPDATE main.\"ORA$SEQUENCES\" SET NAME = NAME WHERE 0");
        for (const auto& owner : owners)
            work_.exec("UPDATE " + quoteIdentifier(owner) + ".\"ORA$SEQUENCES\" SET NAME = NAME WHERE 0");
    });
}

void LocalSession::restartingStaleReads(const std::function<void()>& body) {
    for (int attempt = 0;; ++attempt) {
        try {
            body();
            return;
        } catch (const SqliteFailure& failure) {
            // A transaction that has only read may hold an old snapshot: start it again.
            if ((failure.code & 0xff) == SQLITE_BUSY && work_.inTransaction() && !wroteInTransaction_ && attempt < 20) {
                work_.exec("ROLLBACK");
                work_.exec("BEGIN");
                continue;
            }
            throw;
        }
    }
}

std::unique_ptr<RowsCursor> LocalSession::readRows(const Translation& tr) {
    std::unique_ptr<RowsCursor> cursor;
    restartingStaleReads([&] {
        Statement st(work_.get(), tr.sql);
        sqlite3_stmt* s = st.get();
        const int n = sqlite3_column_count(s);
        std::vector<std::string> names;
        std::vector<std::string> types;
        for (int c = 0; c < n; ++c) {
            names.push_back(columnLabel(sqlite3_column_name(s, c)));
            const char* type = sqlite3_column_decltype(s, c);
            types.push_back(type ? upperAscii(type) : std::string());
        }
        std::vector<RowsCursor::Row> rows;
        while (st.step()) {
            RowsCursor::Row row;
            row.reserve(n);
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_NULL: row.emplace_back(std::nullopt); break;
                case SQLITE_INTEGER: row.emplace_back(std::to_string(sqlite3_column_int64(s, c))); break;
                case SQLITE_FLOAT: row.emplace_back(numberText(sqlite3_column_double(s, c))); break;
                default: {
                    std::string text = st.text(c);
                    if (types[c].rfind("DATE", 0) == 0 || types[c].empty())
                        if (auto date = parseStoredDate(text)) text = formatDate(*date, dateFormat_);
                    row.emplace_back(std::move(text));
                }
                }
            }
            rows.push_back(std::move(row));
        }
        cursor = std::make_unique<RowsCursor>(std::move(names), std::move(rows));
    });
    return cursor;
}

void LocalSession::runDml(const std::vector<Token>& tokens, size_t end) {
    const Translation tr = translatorFor(user_.name).translate(tokens, 0, end);
    checkDictionaryViews(tr.dictionaryViews);
    const std::string verb = tokens.front().upper();
    for (const auto& owner : tr.owners) requireOwnerAccess(owner, verb + " ANY TABLE", true);
    attachOwners(tr.owners);
    beginDml();
    if (drawsSequences(tr)) lockSequencesOf(tr.owners);  // before the statement reads anything
    restartingStaleReads([&] {
        Statement st(work_.get(), tr.sql);
        st.run();
        rowsProcessed_ = sqlite3_changes(work_.get());
        wroteInTransaction_ = true;
    });
}

void LocalSession::beginDml() {
    if (!work_.inTransaction()) {
        work_.exec("BEGIN");
        wroteInTransaction_ = false;
    }
}

void LocalSession::commitPending() {
    if (work_.inTransaction()) work_.exec("COMMIT");
    wroteInTransaction_ = false;
}

void LocalSession::commit() {
    try {
        commitPending();
    } catch (const SqliteFailure& failure) {
        rethrow(failure, user_.name, false);
    }
    detachOwnersIfIdle();
}

void LocalSession::rollback() {
    try {
        if (work_.inTransaction()) work_.exec("ROLLBACK");
    } catch (const SqliteFailure& failure) {
        rethrow(failure, user_.name, false);
    }
    wroteInTransaction_ = false;
    detachOwnersIfIdle();
}

// ---- rights and other schemas

bool LocalSession::hasPrivilege(const std::string& privilege) { return dict_->hasPrivilege(user_.id, privilege); }

void LocalSession::requirePrivilege(const std::string& privilege) {
    if (!hasPrivilege(privilege)) throw ora::error(1031, ora::kInsufficientPrivileges);
}

void LocalSession::checkDictionaryViews(const std::set<std::string>& views) {
    for (const auto& view : views)
        if (dictionaryViewNeedsCatalogRights(view) && !catalogRights())
            throw ora::error(942, ora::kNoSuchTable);
}

void LocalSession::requireOwnerAccess(const std::string& owner, const std::string& anyPrivilege, bool notFoundIfMissing) {
    if (owner == user_.name) return;
    const bool allowed = isUser(owner) && hasPrivilege(anyPrivilege);
    if (allowed) return;
    if (notFoundIfMissing || !isUser(owner)) throw ora::error(942, ora::kNoSuchTable);
    throw ora::error(1031, ora::kInsufficientPrivileges);
}

std::string LocalSession::schemaAlias(const std::string& owner) {
    if (owner.empty() || owner == user_.name) return "main";
    attachOwners({owner});
    return owner;
}

void LocalSession::attachOwners(const std::set<std::string>& owners) {
    for (const auto& owner : owners) {
        if (owner == user_.name || attached_.count(owner)) continue;
        const auto principal = dict_->find(owner);
        if (!principal || !principal->isUser()) throw ora::error(942, ora::kNoSuchTable);
        // SQLite attaches only outside a transaction; a transaction already under way keeps to the
        // schemas it has opened.
        if (work_.inTransaction()) throw ora::error(942, ora::kNoSuchTable);
        const auto file = schemaFile(owner);
        Statement attach(work_.get(), "ATTACH DATABASE ? AS " + quoteIdentifier(owner));
        attach.bind(1, file.string()).run();
        attached_.insert(owner);
    }
}

void LocalSession::detachOwnersIfIdle() {
    if (work_.inTransaction()) return;
    for (auto it = attached_.begin(); it != attached_.end();) {
        try {
            work_.exec("DETACH DATABASE " + quoteIdentifier(*it));
        } catch (...) {
            ++it;
            continue;
        }
        it = attached_.erase(it);
    }
}

std::filesystem::path LocalSession::schemaFile(const std::string& owner) {
    const auto principal = dict_->find(owner);
    if (!principal || !principal->isUser()) throw ora::error(1435, ora::kUserDoesNotExist);
    if (principal->id != user_.id) {
        const auto& roles = privileges::schemaTransferRoles();
        const bool allowed = std::any_of(roles.begin(), roles.end(), [&](const std::string& role) {
            return dict_->hasRole(user_.id, role);
        });
        if (!allowed) throw ora::error(1031, ora::kInsufficientPrivileges);
    }
    const auto file = schema::fileFor(folder_, principal->id);
    if (!std::filesystem::exists(file)) {
        makePrivateFolder(file.parent_path());
        Connection created(file, Connection::Durability::Normal);
        schema::prepare(created.get());
    }
    return file;
}

// ---- sequences

std::int64_t LocalSession::nextValue(const std::string& owner, const std::string& sequence) {
    const std::string alias = owner.empty() || owner == user_.name ? "main" : owner;
    const std::string table = quoteIdentifier(alias) + ".\"ORA$SEQUENCES\"";
    Statement read(work_.get(), "SELECT LAST_NUMBER, INCREMENT_BY, MIN_VALUE, MAX_VALUE, CYCLE_FLAG FROM " + table +
                                    " WHERE NAME = ?");
    read.bind(1, sequence);
    if (!read.step()) throw ora::error(2289, ora::kNoSuchSequence);
    std::int64_t value = read.integer(0);
    const std::int64_t increment = read.integer(1), minValue = read.integer(2), maxValue = read.integer(3);
    const bool cycle = read.text(4) == "Y";
    if (value > maxValue || value < minValue) {
        if (!cycle)
            throw ora::error(8004, increment > 0 ? ora::kSequenceAboveMax : ora::kSequenceBelowMin,
                             (owner.empty() ? user_.name : owner) + "." + sequence);
        value = increment > 0 ? minValue : maxValue;
    }
    // A next value beyond 64 bits is beyond the limits too; it is kept as the lowest value, which
    // lies below every MINVALUE (CREATE SEQUENCE keeps MINVALUE above it).
    std::int64_t next = 0;
    if (__builtin_add_overflow(value, increment, &next)) next = std::numeric_limits<std::int64_t>::min();
    Statement update(work_.get(), "UPDATE " + table + " SET LAST_NUMBER = ? WHERE NAME = ?");
    update.bind(1, next).bind(2, sequence).run();
    currentValues_[(owner.empty() ? user_.name : owner) + "." + sequence] = value;
    return value;
}

std::int64_t LocalSession::currentValue(const std::string& owner, const std::string& sequence) const {
    const std::string key = (owner.empty() ? user_.name : owner) + "." + sequence;
    const auto it = currentValues_.find(key);
    if (it == currentValues_.end()) throw ora::error(8002, ora::kCurrvalUndefined, sequence);
    return it->second;
}

// ---- SQLite failures as Oracle errors

void LocalSession::rethrow(const SqliteFailure& failure, const std::string& owner, bool deleting) {
    const std::string message = failure.what();
    if (message.rfind("ORA-", 0) == 0) {
        const int code = std::atoi(message.c_str() + 4);
        throw OraError(code, message);
    }
    auto after = [&](const std::string& prefix) -> std::optional<std::string> {
        const auto at = message.find(prefix);
        if (at == std::string::npos) return std::nullopt;
        return message.substr(at + prefix.size());
    };
    auto quotedPath = [](const std::string& dotted) {
        std::string out;
        size_t start = 0;
        for (size_t dot = dotted.find('.'); ; dot = dotted.find('.', start)) {
            out += (out.empty() ? "" : ".") + quoteIdentifier(dotted.substr(start, dot - start));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return out;
    };
    if (after("no such table") || after("no such view") || after("unknown database") ||
        (failure.code & 0xff) == SQLITE_AUTH)
        throw ora::error(942, ora::kNoSuchTable);
    if (auto column = after("no such column: ")) {
        const std::string c = *column;
        throw ora::error(904, "%s: invalid identifier", quotedPath(c));
    }
    if (auto fn = after("no such function: ")) throw ora::error(904, ora::kInvalidIdentifier, upperAscii(*fn));
    if (auto detail = after("UNIQUE constraint failed: ")) {
        const auto comma = detail->find(',');
        throw ora::error(1, ora::kUniqueViolated, owner, detail->substr(0, comma));
    }
    if (after("PRIMARY KEY must be unique")) throw ora::error(1, ora::kUniqueViolated, owner, "PRIMARY KEY");
    if (auto column = after("NOT NULL constraint failed: "))
        throw ora::error(1400, ora::kCannotInsertNull, quoteIdentifier(owner) + "." + quotedPath(*column));
    if (after("FOREIGN KEY constraint failed"))
        throw ora::error(deleting ? 2292 : 2291, deleting ? ora::kChildRecordFound : ora::kParentKeyMissing, owner + ".FOREIGN_KEY");
    if (auto name = after("CHECK constraint failed: "))
        throw ora::error(2290, "check constraint (%s.%s) violated", owner, *name);
    if (after("already exists") || after("there is already")) throw ora::error(955, ora::kNameInUse);
    if (after("may not be modified") || after("cannot modify") || after("is a view"))
        throw ora::error(1732, "data manipulation operation not legal on this view");
    if (after("incomplete input")) throw ora::error(921, "unexpected end of SQL command");
    if (after("syntax error") || after("near \"")) throw ora::error(933, ora::kNotProperlyEnded);
    if (after("datatype mismatch")) throw ora::error(932, "inconsistent datatypes");
    if (after("cannot reference objects in database")) throw ora::error(1031, ora::kInsufficientPrivileges);
    if (isBusy(failure)) throw ora::error(54, ora::kResourceBusy);
    if (failure.code == SQLITE_CONSTRAINT_COMMITHOOK)
        throw OraError(2091, ora::format(2091, ora::kTransactionRolledBack) + "\n" +
                                 ora::format(1435, ora::kUserDoesNotExist));
    if (after("columns but") || after("values for")) throw ora::error(913, "too many values");
    if (after("ambiguous column name")) throw ora::error(918, "column ambiguously defined");
    if (after("misuse of aggregate")) throw ora::error(934, "group function is not allowed here");
    throw ora::error(600, ora::kInternal, message);
}

}  // namespace localdb
