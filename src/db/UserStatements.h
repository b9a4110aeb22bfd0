#pragma once

#include "RaisedError.h"

#include <QString>

// The SQL texts of user cloning and removal, kept together. Names passed in are checked as simple
// identifiers by the caller (OracleNames.h); values read from the dictionary are used as read.

// Queries run as the reference user, and as the administrator for the tablespaces.
QString SystemPrivilegeQuery(const QString& user);  // column "PRIVILEGE"
QString RoleQuery(const QString& user);             // column "GRANTED_ROLE"
QString TablespaceQuery(const QString& user);       // "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE"

inline const QString kPrivilegeColumn = QStringLiteral("PRIVILEGE");
inline const QString kRoleColumn = QStringLiteral("GRANTED_ROLE");
inline const QString kDefaultTablespaceColumn = QStringLiteral("DEFAULT_TABLESPACE");
inline const QString kTemporaryTablespaceColumn = QStringLiteral("TEMPORARY_TABLESPACE");

QString DropUserStatement(const QString& user);         // "DROP USER x"
QString DropUserCascadeStatement(const QString& user);  // "DROP USER x CASCADE"

// CREATE USER with the password in double quotes, its clauses on lines joined by CR LF.
QString CreateUserStatement(const QString& user, const QString& password, const QString& defaultTablespace,
                            const QString& temporaryTablespace);

// The grant of one system privilege: a PL/SQL block for the four privileges that are granted
// through packages, a plain GRANT for every other.
QString GrantPrivilegeStatement(const QString& privilege, const QString& grantee);
QString GrantRoleStatement(const QString& role, const QString& grantee);

// The error number CreateUser raises when its step (1 to 8) fails.
constexpr qint64 CreateUserErrorNumber(int step) { return kObjectErrorBase + 1000 + step; }

// The description of a failed CreateUser step (1 to 8); `item` is the user of steps 5 and 6, the
// privilege of step 7 and the role of step 8.
QString CreateUserFailure(int step, const QString& item);

// The texts of the cascade question of DropUser.
QString CascadeQuestionLine1(const QString& user);
QString CascadeQuestionLine2(const QString& user);
