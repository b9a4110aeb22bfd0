// Statements on users, roles and grants, run on the dictionary connection, and ALTER SESSION.
// Each is DDL: it commits the session's transaction first and changes the dictionary in one
// transaction of its own.

#include "LocalSession.h"

#include "OraFunctions.h"
#include "Privileges.h"
#include "SchemaFile.h"
#include "TokenStream.h"

namespace localdb {
namespace {

// "CREATE SESSION", "CONNECT", "ALL PRIVILEGES": the words of one GRANT item.
std::vector<std::string> grantItems(TokenStream& in, const char* until) {
    std::vector<std::string> items;
    std::string current;
    while (!in.atEnd() && !in.peek().is(until)) {
        const Token& tok = in.next();
        if (tok.is(",")) {
            if (current.empty()) throw ora::error(990, ora::kInvalidPrivilege);
            items.push_back(current);
            current.clear();
            continue;
        }
        if (!tok.isName()) throw ora::error(990, ora::kInvalidPrivilege);
        if (tok.is("ON")) throw ora::error(990, ora::kInvalidPrivilege);  // object grants are not kept
        current += (current.empty() ? "" : " ") + tok.name();
    }
    if (current.empty()) throw ora::error(990, ora::kInvalidPrivilege);
    items.push_back(current);
    return items;
}

std::vector<std::string> grantees(TokenStream& in) {
    std::vector<std::string> names;
    do {
        const Token& tok = in.next();
        if (!tok.isName()) throw ora::error(987, "missing or invalid username(s)");
        names.push_back(tok.name());
    } while (in.accept(","));
    return names;
}

}  // namespace

std::string LocalSession::password(TokenStream& in) {
    const Token& tok = in.next();
    if (tok.kind == Token::Quoted) return tok.text;
    if (tok.kind == Token::Word && !TokenStream::reserved(tok.upper())) return tok.text;  // case as typed
    throw ora::error(988, ora::kInvalidPassword);
}

namespace {

// The name of a new user or role. A quoted name of blanks only could never be typed at a logon,
// which trims the user name.
std::string newPrincipalName(TokenStream& in, int code, const char* text) {
    std::string name = in.name(code, text);
    if (name.find_first_not_of(" \t\r\n") == std::string::npos) throw ora::error(code, text);
    return name;
}

}  // namespace

void LocalSession::createUser(TokenStream& in) {
    requirePrivilege(privileges::kCreateUser);
    const std::string name = newPrincipalName(in, 1935, "missing user or role name");
    in.expect("IDENTIFIED", 922, ora::kInvalidOption);
    in.expect("BY", 922, ora::kInvalidOption);
    const std::string pw = password(in);
    std::string defaultTs = "USERS", temporaryTs = "TEMP";
    bool locked = false;
    std::vector<std::string> tablespaces;
    while (!in.atEnd()) {
        if (in.accept("DEFAULT")) {
            in.expect("TABLESPACE", 922, ora::kInvalidOption);
            defaultTs = in.name(922, ora::kInvalidOption);
            tablespaces.push_back(defaultTs);
        } else if (in.accept("TEMPORARY")) {
            in.expect("TABLESPACE", 922, ora::kInvalidOption);
            temporaryTs = in.name(922, ora::kInvalidOption);
            tablespaces.push_back(temporaryTs);
        } else if (in.accept("QUOTA")) {
            if (!in.accept("UNLIMITED")) {
                if (in.next().kind != Token::Number) throw ora::error(922, ora::kInvalidOption);
                if (in.peek().is("K") || in.peek().is("M") || in.peek().is("G")) in.next();
            }
            in.expect("ON", 922, ora::kInvalidOption);
            tablespaces.push_back(in.name(922, ora::kInvalidOption));
        } else if (in.accept("PROFILE")) {
            in.name(922, ora::kInvalidOption);
        } else if (in.accept("PASSWORD")) {
            in.expect("EXPIRE", 922, ora::kInvalidOption);
        } else if (in.accept("ACCOUNT")) {
            if (in.accept("LOCK")) locked = true;
            else if (in.accept("UNLOCK")) locked = false;
            else throw ora::error(922, ora::kInvalidOption);
        } else {
            throw ora::error(922, ora::kInvalidOption);
        }
    }
    commitPending();
    dict_->write([&] {
        if (dict_->find(name)) throw ora::error(1920, ora::kUserNameTaken, name);
        for (const auto& ts : tablespaces)
            if (!dict_->tablespaceExists(ts)) throw ora::error(959, ora::kTablespaceMissing, ts);
        if (dict_->tablespaceContents(temporaryTs) != "TEMPORARY")
            throw ora::error(10615, "Invalid tablespace type for temporary tablespace");
        if (dict_->tablespaceContents(defaultTs) != "PERMANENT")
            throw ora::error(12911, "permanent tablespace cannot be temporary tablespace");
        dict_->addUser(name, pw, defaultTs, temporaryTs, locked);
    });
}

void LocalSession::alterUser(TokenStream& in) {
    const std::string name = in.name(1935, "missing user or role name");
    std::optional<std::string> newPassword, defaultTs, temporaryTs;
    std::optional<bool> locked;
    while (!in.atEnd()) {
        if (in.accept("IDENTIFIED")) {
            in.expect("BY", 922, ora::kInvalidOption);
            newPassword = password(in);
            if (in.accept("REPLACE")) password(in);
        } else if (in.accept("DEFAULT")) {
            in.expect("TABLESPACE", 922, ora::kInvalidOption);
            defaultTs = in.name(922, ora::kInvalidOption);
        } else if (in.accept("TEMPORARY")) {
            in.expect("TABLESPACE", 922, ora::kInvalidOption);
            temporaryTs = in.name(922, ora::kInvalidOption);
        } else if (in.accept("ACCOUNT")) {
            if (in.accept("LOCK")) locked = true;
            else if (in.accept("UNLOCK")) locked = false;
            else throw ora::error(922, ora::kInvalidOption);
        } else if (in.accept("PASSWORD")) {
            in.expect("EXPIRE", 922, ora::kInvalidOption);
        } else {
            throw ora::error(922, ora::kInvalidOption);
        }
    }
    // Changing one's own password needs no privilege.
    const bool ownPasswordOnly = name == user_.name && !defaultTs && !temporaryTs && !locked;
    if (!ownPasswordOnly) requirePrivilege(privileges::kAlterUser);
    commitPending();
    dict_->write([&] {
        const auto user = dict_->find(name);
        if (!user || !user->isUser()) throw ora::error(1918, ora::kUserMissing, name);
        for (const auto* ts : {&defaultTs, &temporaryTs})
            if (*ts && !dict_->tablespaceExists(**ts)) throw ora::error(959, ora::kTablespaceMissing, **ts);
        if (newPassword) dict_->setPassword(user->id, *newPassword);
        if (locked) dict_->setLocked(user->id, *locked);
        if (defaultTs || temporaryTs) dict_->setTablespaces(user->id, defaultTs, temporaryTs);
    });
}

void LocalSession::dropUser(TokenStream& in) {
    const std::string name = in.name(1935, "missing user or role name");
    const bool cascade = in.accept("CASCADE");
    in.expectEnd();
    requirePrivilege(privileges::kDropUser);
    commitPending();
    detachOwnersIfIdle();
    // The user's id, once it is sure that the user may be dropped now.
    auto droppable = [&] {
        const auto user = dict_->find(name);
        if (!user || !user->isUser()) throw ora::error(1918, ora::kUserMissing, name);
        if (user->id == kSysId || user->id == kSystemId) throw ora::error(28014, ora::kAdministrativeUser);
        if (dict_->liveSessions(user->id) > 0) throw ora::error(1940, ora::kUserConnected);
        return user->id;
    };
    std::int64_t id = -1;
    dict_->write([&] { id = droppable(); });
    // The schema's write lock is held from before the dictionary change until the file is gone
    // (see schema::DropLock).
    const auto file = schema::fileFor(folder_, id);
    schema::DropLock lock(file);
    dict_->write([&] {
        // A user of this name dropped and created again meanwhile has another schema than the one locked.
        if (droppable() != id) throw ora::error(54, ora::kResourceBusy);
        if (!cascade && schema::hasObjects(lock.db())) throw ora::error(1922, ora::kCascadeNeeded, name);
        dict_->removePrincipal(id);
    });
    schema::remove(file);
}

void LocalSession::createRole(TokenStream& in) {
    requirePrivilege(privileges::kCreateRole);
    const std::string name = newPrincipalName(in, 1937, "missing or invalid role name");
    if (in.accept("NOT")) in.expect("IDENTIFIED", 922, ora::kInvalidOption);
    in.expectEnd(922, ora::kInvalidOption);
    commitPending();
    dict_->write([&] {
        if (dict_->find(name)) throw ora::error(1921, ora::kRoleNameTaken, name);
        const auto id = dict_->addRole(name);
        dict_->grantRole(user_.id, id, true);  // the creator holds the new role with admin option
    });
}

void LocalSession::dropRole(TokenStream& in) {
    const std::string name = in.name(1937, "missing or invalid role name");
    in.expectEnd();
    commitPending();
    dict_->write([&] {
        const auto role = dict_->find(name);
        // PUBLIC holds what every user holds; it is no role one could drop.
        if (!role || role->isUser() || role->id == kPublicId) throw ora::error(1919, ora::kRoleMissing, name);
        if (!hasPrivilege(privileges::kDropAnyRole) && !dict_->canGrantRole(user_.id, role->id))
            throw ora::error(1031, ora::kInsufficientPrivileges);
        dict_->removePrincipal(role->id);
    });
}

void LocalSession::grant(TokenStream& in) {
    const auto items = grantItems(in, "TO");
    in.expect("TO");
    const auto names = grantees(in);
    bool adminOption = false;
    if (in.accept("WITH")) {
        if (!in.accept("ADMIN") && !in.accept("GRANT")) throw ora::error(905, ora::kMissingKeyword);
        in.expect("OPTION");
        adminOption = true;
    }
    in.expectEnd();
    commitPending();
    dict_->write([&] {
        for (const auto& grantee : names)
            for (const auto& item : items) grantNamed(item, grantee, adminOption);
    });
}

// One item of a GRANT (a system privilege or a role) to one grantee, inside a dictionary transaction.
void LocalSession::grantNamed(const std::string& item, const std::string& grantee, bool adminOption) {
    std::vector<std::string> privilegeNames;
    std::optional<Principal> role;
    if (item == "ALL PRIVILEGES") {
        privilegeNames = privileges::all();
    } else if (privileges::known(item)) {
        privilegeNames.push_back(item);
    } else {
        role = dict_->find(item);
        if (!role || role->isUser()) {
            if (item.find(' ') != std::string::npos) throw ora::error(990, ora::kInvalidPrivilege);
            throw ora::error(1919, ora::kRoleMissing, item);
        }
    }
    const auto target = dict_->find(grantee);
    if (!target) throw ora::error(1917, ora::kGranteeMissing, grantee);
    if (role) {
        if (!dict_->canGrantRole(user_.id, role->id)) throw ora::error(1031, ora::kInsufficientPrivileges);
        if (target->id == role->id || (!target->isUser() && dict_->roleReaches(role->id, target->id)))
            throw ora::error(1934, ora::kCircularRole);
        dict_->grantRole(target->id, role->id, adminOption);
        return;
    }
    for (const auto& p : privilegeNames) {
        if (!dict_->canGrantPrivilege(user_.id, p)) throw ora::error(1031, ora::kInsufficientPrivileges);
        dict_->grantPrivilege(target->id, p, adminOption);
    }
}

void LocalSession::revoke(TokenStream& in) {
    const auto items = grantItems(in, "FROM");
    in.expect("FROM");
    const auto names = grantees(in);
    in.expectEnd();
    commitPending();
    dict_->write([&] {
        for (const auto& grantee : names) {
            const auto target = dict_->find(grantee);
            if (!target) throw ora::error(1917, ora::kGranteeMissing, grantee);
            for (const auto& item : items) {
                if (privileges::known(item)) {
                    if (!dict_->canGrantPrivilege(user_.id, item)) throw ora::error(1031, ora::kInsufficientPrivileges);
                    if (!dict_->revokePrivilege(target->id, item))
                        throw ora::error(1952, ora::kPrivilegeNotGranted, grantee);
                    continue;
                }
                const auto role = dict_->find(item);
                if (!role || role->isUser()) {
                    if (item.find(' ') != std::string::npos) throw ora::error(990, ora::kInvalidPrivilege);
                    throw ora::error(1919, ora::kRoleMissing, item);
                }
                if (!dict_->canGrantRole(user_.id, role->id)) throw ora::error(1031, ora::kInsufficientPrivileges);
                if (!dict_->revokeRole(target->id, role->id))
                    throw ora::error(1951, ora::kRoleNotGranted, item, grantee);
            }
        }
    });
}

void LocalSession::alterSession(TokenStream& in) {
    in.expect("SET");
    do {
        const Token& parameter = in.next();
        if (!parameter.isName()) throw ora::error(922, ora::kInvalidOption);
        in.expect("=", 922, ora::kInvalidOption);
        const Token& value = in.next();
        const std::string name = parameter.upper();
        if (name == "NLS_DATE_FORMAT") {
            if (value.kind != Token::String) throw ora::error(922, ora::kInvalidOption);
            validateDateFormat(value.text);
            dateFormat_ = value.text;
        } else if (name.rfind("NLS_", 0) != 0 && name != "CURRENT_SCHEMA" && name != "TIME_ZONE") {
            throw ora::error(2248, ora::kInvalidAlterSession);
        }
    } while (!in.atEnd());
}

}  // namespace localdb
