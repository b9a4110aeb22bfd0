#pragma once

// The data dictionary views a session reads (DUAL, USER_*, DBA_*, SYS.USER$ ...): TEMP views of
// each session's connection over the attached dictionary file and the session's own schema.

#include <cstdint>
#include <optional>
#include <string>

#include <sqlite3.h>

namespace localdb {

// The schema name of the attached dictionary file. Like the views' names it holds a double quote,
// so no statement of a session can name it.
inline constexpr const char* kDictionaryAlias = "ORA$DICT\"";

bool dictionaryViewExists(const std::string& name);
// DBA_* and SYS.USER$ need SELECT ANY DICTIONARY (or SELECT_CATALOG_ROLE); the others need nothing.
bool dictionaryViewNeedsCatalogRights(const std::string& name);
// The name of the view on the connection. It holds a double quote, which no name in a statement
// can hold, so a session's own object or WITH clause can never pass for a dictionary view.
std::string dictionaryViewSqlName(const std::string& name);
// The dictionary name of a view (or of a WITH query inside one) for its name on the connection;
// nothing for any other name.
std::optional<std::string> dictionaryViewOfSqlName(const char* sqlName);
void createDictionaryViews(sqlite3* db, std::int64_t userId, const std::string& defaultTablespace);

}  // namespace localdb
