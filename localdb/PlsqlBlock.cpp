// Anonymous PL/SQL blocks: BEGIN ... END; with NULL, COMMIT, ROLLBACK, EXECUTE IMMEDIATE and the
// package procedures that grant privileges SQL GRANT does not (resource manager, queues).
// Anything else fails to compile as on a server: ORA-06550 with the PLS error and its position.

#include "LocalSession.h"

#include "Privileges.h"
#include "TokenStream.h"

#include <map>

namespace localdb {
namespace {

struct Call {
    const Token* at = nullptr;
    std::string name;  // e.g. DBMS_AQADM.GRANT_SYSTEM_PRIVILEGE, or NULL / COMMIT / ROLLBACK / EXECUTE
    std::vector<std::pair<std::string, const Token*>> arguments;  // name (empty when positional), value
};

struct Procedure {
    const char* package;
    const char* name;
    std::vector<const char*> parameters;  // in declaration order
};

const std::vector<Procedure>& procedures() {
    static const std::vector<Procedure> list{
        {"DBMS_RESOURCE_MANAGER_PRIVS", "GRANT_SYSTEM_PRIVILEGE", {"GRANTEE_NAME", "PRIVILEGE_NAME", "ADMIN_OPTION"}},
        {"DBMS_RESOURCE_MANAGER_PRIVS", "REVOKE_SYSTEM_PRIVILEGE", {"REVOKEE_NAME", "PRIVILEGE_NAME"}},
        {"DBMS_AQADM", "GRANT_SYSTEM_PRIVILEGE", {"PRIVILEGE", "GRANTEE", "ADMIN_OPTION"}},
        {"DBMS_AQADM", "REVOKE_SYSTEM_PRIVILEGE", {"PRIVILEGE", "GRANTEE"}},
    };
    return list;
}

std::string position(const Token& at) {
    return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ":";
}

OraError compileError(const Token& at, const std::string& pls) {
    return OraError(6550, "ORA-06550: " + position(at) + "\n" + pls + "\nORA-06550: " + position(at) +
                              "\nPL/SQL: Statement ignored");
}

OraError undeclared(const Token& at, const std::string& identifier) {
    return compileError(at, "PLS-00201: identifier '" + identifier + "' must be declared");
}

}  // namespace

void LocalSession::runPlsql(const std::string&, const std::vector<Token>& tokens) {
    TokenStream in(tokens);
    const Token& first = in.peek();
    if (!in.accept("BEGIN"))
        throw compileError(first, "PLS-00103: Encountered the symbol \"" + first.upper() + "\" when expecting one of the following:");
    // Compile: read every statement and resolve its names before anything runs.
    std::vector<Call> calls;
    while (!in.peek().is("END")) {
        const Token& at = in.peek();
        if (at.kind == Token::End)
            throw compileError(at, "PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following:");
        Call call;
        call.at = &at;
        if (in.accept("NULL") || in.accept("COMMIT") || in.accept("ROLLBACK")) {
            call.name = at.upper();
            in.accept("WORK");
        } else if (at.is("EXECUTE") && in.peek(1).is("IMMEDIATE")) {
            in.next();
            in.next();
            const Token& text = in.next();
            if (text.kind != Token::String) throw compileError(text, "PLS-00382: expression is of wrong type");
            call.name = "EXECUTE";
            call.arguments.push_back({"", &text});
        } else if (at.isName()) {
            call.name = in.next().name();
            while (in.accept(".")) {
                if (!in.peek().isName()) throw compileError(in.peek(), "PLS-00103: Encountered the symbol \"" + in.peek().text + "\"");
                call.name += "." + in.next().name();
            }
            if (in.accept("(")) {
                do {
                    std::string argName;
                    if (in.peek().isName() && in.peek(1).is("=>")) {
                        argName = in.next().name();
                        in.next();
                    }
                    const Token& value = in.next();
                    const bool literal = value.kind == Token::String || value.kind == Token::Number ||
                                         value.is("TRUE") || value.is("FALSE") || value.is("NULL");
                    if (!literal) throw undeclared(value, value.name());
                    call.arguments.push_back({argName, &value});
                } while (in.accept(","));
                if (!in.accept(")")) throw compileError(in.peek(), "PLS-00103: Encountered the symbol \"" + in.peek().text + "\"");
            }
            const auto dot = call.name.find('.');
            const std::string package = call.name.substr(0, dot);
            const std::string procedure = dot == std::string::npos ? "" : call.name.substr(dot + 1);
            bool knownPackage = false, knownProcedure = false;
            for (const auto& p : procedures()) {
                if (package == p.package) knownPackage = true;
                if (package == p.package && procedure == p.name) knownProcedure = true;
            }
            if (!knownPackage) throw undeclared(at, call.name);
            // Only administrators may run these packages; for others the package is not visible.
            if (!hasPrivilege(privileges::kGrantAnyPrivilege)) throw undeclared(at, package);
            if (!knownProcedure) throw compileError(at, "PLS-00302: component '" + procedure + "' must be declared");
        } else {
            throw compileError(at, "PLS-00103: Encountered the symbol \"" + at.text + "\"");
        }
        if (!in.accept(";")) throw compileError(in.peek(), "PLS-00103: Encountered the symbol \"" + in.peek().upper() + "\" when expecting one of the following:");
        calls.push_back(std::move(call));
    }
    in.next();  // END
    if (in.peek().isName()) in.next();
    if (!in.accept(";")) throw compileError(in.peek(), "PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following:");
    if (in.peek().kind != Token::End) throw compileError(in.peek(), "PLS-00103: Encountered the symbol \"" + in.peek().text + "\"");

    for (const auto& call : calls) {
        if (call.name == "NULL") continue;
        if (call.name == "COMMIT") { commit(); continue; }
        if (call.name == "ROLLBACK") { rollback(); continue; }
        const std::string lineText = "ORA-06512: at line " + std::to_string(call.at->line);
        if (call.name == "EXECUTE") {
            try {
                execute(call.arguments.front().second->text);
            } catch (const OraError& e) {
                throw OraError(e.code(), std::string(e.what()) + "\n" + lineText);
            }
            continue;
        }
        const auto dot = call.name.find('.');
        const std::string package = call.name.substr(0, dot), procedure = call.name.substr(dot + 1);
        const Procedure* proc = nullptr;
        for (const auto& p : procedures())
            if (package == p.package && procedure == p.name) proc = &p;
        std::map<std::string, const Token*> args;
        for (size_t i = 0; i < call.arguments.size(); ++i) {
            const auto& [argName, value] = call.arguments[i];
            std::string key = argName;
            if (key.empty()) {
                if (i >= proc->parameters.size()) throw compileError(*call.at, "PLS-00306: wrong number or types of arguments in call to '" + procedure + "'");
                key = proc->parameters[i];
            }
            bool declared = false;
            for (const char* p : proc->parameters) declared = declared || key == p;
            if (!declared) throw compileError(*call.at, "PLS-00306: wrong number or types of arguments in call to '" + procedure + "'");
            args[key] = value;
        }
        auto text = [&](const char* key, const std::string& fallback) {
            const auto it = args.find(key);
            return it == args.end() ? fallback : it->second->kind == Token::String ? it->second->text : it->second->upper();
        };
        const bool grantCall = procedure == "GRANT_SYSTEM_PRIVILEGE";
        const bool adminOption = text("ADMIN_OPTION", "FALSE") == "TRUE";
        std::string privilege, grantee;
        if (package == "DBMS_AQADM") {
            const std::string requested = upperAscii(text("PRIVILEGE", ""));
            grantee = text("GRANTEE", "");
            static const std::map<std::string, std::string> names{{"ENQUEUE_ANY", privileges::kEnqueueAnyQueue},
                                                                  {"DEQUEUE_ANY", privileges::kDequeueAnyQueue},
                                                                  {"MANAGE_ANY", privileges::kManageAnyQueue}};
            const auto it = names.find(requested);
            if (it == names.end())
                throw OraError(24048, "ORA-24048: invalid privilege specified\nORA-06512: at \"SYS.DBMS_AQADM\", line 1\n" + lineText);
            privilege = it->second;
        } else {
            const std::string requested = upperAscii(text("PRIVILEGE_NAME", "ADMINISTER_RESOURCE_MANAGER"));
            grantee = text(grantCall ? "GRANTEE_NAME" : "REVOKEE_NAME", "");
            if (requested != "ADMINISTER_RESOURCE_MANAGER")
                throw OraError(29398, "ORA-29398: invalid privilege name specified\nORA-06512: at \"SYS.DBMS_RESOURCE_MANAGER_PRIVS\", line 1\n" + lineText);
            privilege = privileges::kAdministerResourceManager;
        }
        try {
            commitPending();
            dict_->write([&] {
                auto target = dict_->find(grantee);
                if (!target) target = dict_->find(upperAscii(grantee));
                if (!target) throw ora::error(1917, ora::kGranteeMissing, grantee);
                if (grantCall) dict_->grantPrivilege(target->id, privilege, adminOption);
                else if (!dict_->revokePrivilege(target->id, privilege))
                    throw ora::error(1952, ora::kPrivilegeNotGranted, target->name);
            });
        } catch (const OraError& e) {
            throw OraError(e.code(), std::string(e.what()) + "\nORA-06512: at \"SYS." + package + "\", line 1\n" + lineText);
        }
    }
}

}  // namespace localdb
