#pragma once

// The system privileges the engine knows, and the built-in roles of a new database.

#include <string>
#include <vector>

namespace localdb::privileges {

inline constexpr const char* kCreateSession = "CREATE SESSION";
inline constexpr const char* kSelectAnyDictionary = "SELECT ANY DICTIONARY";
inline constexpr const char* kCreateUser = "CREATE USER";
inline constexpr const char* kAlterUser = "ALTER USER";
inline constexpr const char* kDropUser = "DROP USER";
inline constexpr const char* kCreateRole = "CREATE ROLE";
inline constexpr const char* kDropAnyRole = "DROP ANY ROLE";
inline constexpr const char* kGrantAnyPrivilege = "GRANT ANY PRIVILEGE";
inline constexpr const char* kGrantAnyRole = "GRANT ANY ROLE";
inline constexpr const char* kCreateTable = "CREATE TABLE";
inline constexpr const char* kCreateView = "CREATE VIEW";
inline constexpr const char* kCreateSequence = "CREATE SEQUENCE";

// Privileges that are granted by package calls rather than by GRANT, under their dictionary names.
inline constexpr const char* kAdministerResourceManager = "ADMINISTER RESOURCE MANAGER";
inline constexpr const char* kEnqueueAnyQueue = "ENQUEUE ANY QUEUE";
inline constexpr const char* kDequeueAnyQueue = "DEQUEUE ANY QUEUE";
inline constexpr const char* kManageAnyQueue = "MANAGE ANY QUEUE";

const std::vector<std::string>& all();  // every known system privilege, upper case
bool known(const std::string& privilege);
// "ANY" privileges that open another user's objects: operation is SELECT, INSERT, UPDATE, DELETE,
// CREATE, DROP, ALTER; kind is TABLE, VIEW, INDEX, SEQUENCE.
std::string anyPrivilege(const std::string& operation, const std::string& kind);

// Contents of the built-in roles.
const std::vector<std::string>& connectRole();
const std::vector<std::string>& resourceRole();
// Roles that may read another user's schema file for export or write it for import.
const std::vector<std::string>& schemaTransferRoles();

}  // namespace localdb::privileges
