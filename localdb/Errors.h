#pragma once

// Oracle's error codes and texts, as the server prints them ("%s" is the name as stored).

#include <string>

#include "localdb.h"

namespace localdb::ora {

std::string format(int code, const std::string& text);  // "ORA-01017: invalid username/password; logon denied"
OraError error(int code, const std::string& text);
OraError error(int code, const std::string& pattern, const std::string& arg1, const std::string& arg2 = {});

inline constexpr const char* kInvalidLogon = "invalid username/password; logon denied";                  // 1017
inline constexpr const char* kNullPassword = "null password given; logon denied";                        // 1005
inline constexpr const char* kUnknownHost = "TNS:could not resolve the connect identifier specified";    // 12154
inline constexpr const char* kNoCreateSession = "user %s lacks CREATE SESSION privilege; logon denied";  // 1045
inline constexpr const char* kAccountLocked = "the account is locked";                                    // 28000
inline constexpr const char* kUserConnected = "cannot drop a user that is currently connected";          // 1940
inline constexpr const char* kCascadeNeeded = "CASCADE must be specified to drop '%s'";                  // 1922
inline constexpr const char* kUserMissing = "user '%s' does not exist";                                  // 1918
inline constexpr const char* kAdministrativeUser = "cannot drop administrative users";                   // 28014
inline constexpr const char* kUserNameTaken = "user name '%s' conflicts with another user or role name";  // 1920
inline constexpr const char* kRoleNameTaken = "role name '%s' conflicts with another user or role name";  // 1921
inline constexpr const char* kTablespaceMissing = "tablespace '%s' does not exist";                      // 959
inline constexpr const char* kInsufficientPrivileges = "insufficient privileges";                         // 1031
inline constexpr const char* kNoSuchTable = "table or view does not exist";                               // 942
inline constexpr const char* kInvalidStatement = "invalid SQL statement";                                 // 900
inline constexpr const char* kRoleMissing = "role '%s' does not exist";                                   // 1919
inline constexpr const char* kGranteeMissing = "user or role '%s' does not exist";                       // 1917
inline constexpr const char* kInvalidPrivilege = "missing or invalid privilege";                          // 990
inline constexpr const char* kRoleNotGranted = "ROLE '%s' not granted to '%s'";                           // 1951
inline constexpr const char* kPrivilegeNotGranted = "system privileges not granted to '%s'";             // 1952
inline constexpr const char* kCircularRole = "circular role grant detected";                              // 1934
inline constexpr const char* kMissingKeyword = "missing keyword";                                         // 905
inline constexpr const char* kInvalidIdentifier = "\"%s\": invalid identifier";                          // 904
inline constexpr const char* kInvalidPassword = "missing or invalid password(s)";                         // 988
inline constexpr const char* kInvalidOption = "missing or invalid option";                                // 922
inline constexpr const char* kUniqueViolated = "unique constraint (%s.%s) violated";                     // 1
inline constexpr const char* kUserDoesNotExist = "user does not exist";                                   // 1435
inline constexpr const char* kNameInUse = "name is already used by an existing object";                  // 955
inline constexpr const char* kNotProperlyEnded = "SQL command not properly ended";                       // 933
inline constexpr const char* kInvalidCharacter = "invalid character";                                     // 911
inline constexpr const char* kNoSuchIndex = "specified index does not exist";                             // 1418
inline constexpr const char* kNoSuchSequence = "sequence does not exist";                                 // 2289
inline constexpr const char* kCannotInsertNull = "cannot insert NULL into (%s)";                          // 1400
inline constexpr const char* kParentKeyMissing = "integrity constraint (%s) violated - parent key not found";  // 2291
inline constexpr const char* kChildRecordFound = "integrity constraint (%s) violated - child record found";    // 2292
inline constexpr const char* kCurrvalUndefined = "sequence %s.CURRVAL is not yet defined in this session";     // 8002
inline constexpr const char* kSequenceAboveMax = "sequence %s.NEXTVAL exceeds MAXVALUE and cannot be instantiated";  // 8004
inline constexpr const char* kSequenceBelowMin = "sequence %s.NEXTVAL goes below MINVALUE and cannot be instantiated";  // 8004
inline constexpr const char* kInvalidAlterSession = "invalid option for ALTER SESSION";                  // 2248
inline constexpr const char* kDateFormatNotRecognized = "date format not recognized";                    // 1821
inline constexpr const char* kLiteralMismatch = "literal does not match format string";                  // 1861
inline constexpr const char* kInvalidNumber = "invalid number";                                           // 1722
inline constexpr const char* kIdentifierTooLong = "identifier is too long";                               // 972
inline constexpr const char* kDivisorZero = "divisor is equal to zero";                                   // 1476
inline constexpr const char* kInternal = "internal error: %s";                                           // 600
inline constexpr const char* kResourceBusy = "resource busy and acquire with NOWAIT specified or timeout expired";  // 54
inline constexpr const char* kTransactionRolledBack = "transaction rolled back";                        // 2091

}  // namespace localdb::ora
