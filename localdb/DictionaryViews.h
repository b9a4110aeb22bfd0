#pragma once

// The data dictionary views a session reads (DUAL, USER_*, DBA_*, SYS.USER$ ...): TEMP views of
// each session's connection over the attached dictionary file and the session's own schema.

#include <cstdint>
#include <string>

#include <sqlite3.h>

namespace localdb {

inline constexpr const char* kDictionaryAlias = "ORA$DICT";

bool dictionaryViewExists(const std::string& name);
// DBA_* and SYS.USER$ need SELECT ANY DICTIONARY (or SELECT_CATALOG_ROLE); the others need nothing.
bool dictionaryViewNeedsCatalogRights(const std::string& name);
void createDictionaryViews(sqlite3* db, std::int64_t userId, const std::string& defaultTablespace);

}  // namespace localdb
