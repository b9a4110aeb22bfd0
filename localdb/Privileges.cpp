#include "Privileges.h"

#include <algorithm>

namespace localdb::privileges {

const std::vector<std::string>& all() {
    static const std::vector<std::string> list{
        "ADMINISTER DATABASE TRIGGER", "ADMINISTER RESOURCE MANAGER", "ALTER ANY CLUSTER", "ALTER ANY INDEX",
        "ALTER ANY PROCEDURE", "ALTER ANY ROLE", "ALTER ANY SEQUENCE", "ALTER ANY TABLE", "ALTER ANY TRIGGER",
        "ALTER ANY TYPE", "ALTER DATABASE", "ALTER PROFILE", "ALTER SESSION", "ALTER SYSTEM", "ALTER TABLESPACE",
        "ALTER USER", "ANALYZE ANY", "AUDIT ANY", "AUDIT SYSTEM", "BACKUP ANY TABLE", "BECOME USER",
        "COMMENT ANY TABLE", "CREATE ANY CLUSTER", "CREATE ANY CONTEXT", "CREATE ANY DIRECTORY", "CREATE ANY INDEX",
        "CREATE ANY JOB", "CREATE ANY PROCEDURE", "CREATE ANY SEQUENCE", "CREATE ANY SYNONYM", "CREATE ANY TABLE",
        "CREATE ANY TRIGGER", "CREATE ANY TYPE", "CREATE ANY VIEW", "CREATE CLUSTER", "CREATE DATABASE LINK",
        "CREATE INDEXTYPE", "CREATE JOB", "CREATE MATERIALIZED VIEW", "CREATE OPERATOR", "CREATE PROCEDURE",
        "CREATE PROFILE", "CREATE PUBLIC DATABASE LINK", "CREATE PUBLIC SYNONYM", "CREATE ROLE",
        "CREATE ROLLBACK SEGMENT", "CREATE SEQUENCE", "CREATE SESSION", "CREATE SYNONYM", "CREATE TABLE",
        "CREATE TABLESPACE", "CREATE TRIGGER", "CREATE TYPE", "CREATE USER", "CREATE VIEW", "DELETE ANY TABLE",
        "DEQUEUE ANY QUEUE", "DROP ANY CLUSTER", "DROP ANY CONTEXT", "DROP ANY DIRECTORY", "DROP ANY INDEX",
        "DROP ANY PROCEDURE", "DROP ANY ROLE", "DROP ANY SEQUENCE", "DROP ANY SYNONYM", "DROP ANY TABLE",
        "DROP ANY TRIGGER", "DROP ANY TYPE", "DROP ANY VIEW", "DROP PROFILE", "DROP PUBLIC DATABASE LINK",
        "DROP PUBLIC SYNONYM", "DROP ROLLBACK SEGMENT", "DROP TABLESPACE", "DROP USER", "ENQUEUE ANY QUEUE",
        "EXECUTE ANY PROCEDURE", "EXECUTE ANY TYPE", "FLASHBACK ANY TABLE", "FORCE ANY TRANSACTION",
        "FORCE TRANSACTION", "GRANT ANY OBJECT PRIVILEGE", "GRANT ANY PRIVILEGE", "GRANT ANY ROLE",
        "INSERT ANY TABLE", "LOCK ANY TABLE", "MANAGE ANY QUEUE", "MANAGE TABLESPACE", "ON COMMIT REFRESH",
        "QUERY REWRITE", "RESTRICTED SESSION", "RESUMABLE", "SELECT ANY DICTIONARY", "SELECT ANY SEQUENCE",
        "SELECT ANY TABLE", "SELECT ANY TRANSACTION", "UNDER ANY TYPE", "UNLIMITED TABLESPACE", "UPDATE ANY TABLE",
    };
    return list;
}

bool known(const std::string& privilege) {
    const auto& list = all();
    return std::find(list.begin(), list.end(), privilege) != list.end();
}

std::string anyPrivilege(const std::string& operation, const std::string& kind) {
    if (kind == "SEQUENCE" && operation == "SELECT") return "SELECT ANY SEQUENCE";
    return operation + " ANY " + kind;
}

const std::vector<std::string>& connectRole() {
    static const std::vector<std::string> list{"CREATE SESSION"};
    return list;
}

const std::vector<std::string>& resourceRole() {
    static const std::vector<std::string> list{"CREATE CLUSTER", "CREATE INDEXTYPE", "CREATE OPERATOR",
                                               "CREATE PROCEDURE", "CREATE SEQUENCE", "CREATE TABLE",
                                               "CREATE TRIGGER", "CREATE TYPE"};
    return list;
}

const std::vector<std::string>& schemaTransferRoles() {
    static const std::vector<std::string> list{"DBA", "EXP_FULL_DATABASE", "IMP_FULL_DATABASE"};
    return list;
}

}  // namespace localdb::privileges
