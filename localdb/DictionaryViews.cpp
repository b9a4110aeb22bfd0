#include "DictionaryViews.h"

#include "Lexer.h"
#include "SchemaFile.h"
#include "Sqlite.h"

#include <map>

namespace localdb {
namespace {

struct View {
    bool catalog;     // needs catalog rights
    const char* sql;  // $DICT = the dictionary's schema, $HELD = a WITH query's name, $ME = user id,
                      // $TS = default tablespace literal
};

const std::map<std::string, View>& views() {
    static const std::map<std::string, View> map{
        {"DUAL", {false, "SELECT 'X' AS DUMMY"}},
        {"USER$",
         {true, "SELECT ID AS \"USER#\", NAME, TYPE AS \"TYPE#\", PASSWORD_HASH AS PASSWORD, "
                "(SELECT T.ID FROM $DICT.TABLESPACES T WHERE T.NAME = P.DEFAULT_TABLESPACE) AS \"DATATS#\", "
                "(SELECT T.ID FROM $DICT.TABLESPACES T WHERE T.NAME = P.TEMPORARY_TABLESPACE) AS \"TEMPTS#\", "
                "CREATED AS CTIME, CASE ACCOUNT_STATUS WHEN 'LOCKED' THEN 4 ELSE 0 END AS ASTATUS "
                "FROM $DICT.PRINCIPALS P"}},
        {"DBA_USERS",
         {true, "SELECT NAME AS USERNAME, ID AS USER_ID, NULL AS PASSWORD, ACCOUNT_STATUS, LOCK_DATE, "
                "NULL AS EXPIRY_DATE, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, CREATED, 'DEFAULT' AS PROFILE, "
                "'DEFAULT_CONSUMER_GROUP' AS INITIAL_RSRC_CONSUMER_GROUP, NULL AS EXTERNAL_NAME "
                "FROM $DICT.PRINCIPALS WHERE TYPE = 1"}},
        {"ALL_USERS",
         {false, "SELECT NAME AS USERNAME, ID AS USER_ID, CREATED FROM $DICT.PRINCIPALS WHERE TYPE = 1"}},
        {"USER_USERS",
         {false, "SELECT NAME AS USERNAME, ID AS USER_ID, ACCOUNT_STATUS, LOCK_DATE, NULL AS EXPIRY_DATE, "
                 "DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, CREATED FROM $DICT.PRINCIPALS WHERE ID = $ME"}},
        {"USER_SYS_PRIVS",
         {false, "SELECT P.NAME AS USERNAME, S.PRIVILEGE, CASE S.ADMIN_OPTION WHEN 1 THEN 'YES' ELSE 'NO' END "
                 "AS ADMIN_OPTION FROM $DICT.SYS_PRIVS S JOIN $DICT.PRINCIPALS P ON P.ID = S.GRANTEE "
                 "WHERE S.GRANTEE IN ($ME, 1)"}},
        {"USER_ROLE_PRIVS",
         {false, "SELECT P.NAME AS USERNAME, R.NAME AS GRANTED_ROLE, CASE G.ADMIN_OPTION WHEN 1 THEN 'YES' ELSE "
                 "'NO' END AS ADMIN_OPTION, CASE G.DEFAULT_ROLE WHEN 1 THEN 'YES' ELSE 'NO' END AS DEFAULT_ROLE, "
                 "'NO' AS OS_GRANTED FROM $DICT.ROLE_GRANTS G JOIN $DICT.PRINCIPALS P ON P.ID = "
                 "G.GRANTEE JOIN $DICT.PRINCIPALS R ON R.ID = G.ROLE WHERE G.GRANTEE IN ($ME, 1)"}},
        {"DBA_SYS_PRIVS",
         {true, "SELECT P.NAME AS GRANTEE, S.PRIVILEGE, CASE S.ADMIN_OPTION WHEN 1 THEN 'YES' ELSE 'NO' END AS "
                "ADMIN_OPTION FROM $DICT.SYS_PRIVS S JOIN $DICT.PRINCIPALS P ON P.ID = S.GRANTEE"}},
        {"DBA_ROLE_PRIVS",
         {true, "SELECT P.NAME AS GRANTEE, R.NAME AS GRANTED_ROLE, CASE G.ADMIN_OPTION WHEN 1 THEN 'YES' ELSE "
                "'NO' END AS ADMIN_OPTION, CASE G.DEFAULT_ROLE WHEN 1 THEN 'YES' ELSE 'NO' END AS DEFAULT_ROLE "
                "FROM $DICT.ROLE_GRANTS G JOIN $DICT.PRINCIPALS P ON P.ID = G.GRANTEE "
                "JOIN $DICT.PRINCIPALS R ON R.ID = G.ROLE"}},
        {"DBA_ROLES",
         {true, "SELECT NAME AS ROLE, 'NO' AS PASSWORD_REQUIRED FROM $DICT.PRINCIPALS WHERE TYPE = 0"}},
        {"DBA_TABLESPACES",
         {true, "SELECT NAME AS TABLESPACE_NAME, CONTENTS, STATUS FROM $DICT.TABLESPACES"}},
        {"USER_TABLESPACES",
         {false, "SELECT NAME AS TABLESPACE_NAME, CONTENTS, STATUS FROM $DICT.TABLESPACES"}},
        {"SESSION_ROLES",
         {false, "SELECT R.NAME AS ROLE FROM $DICT.PRINCIPALS R WHERE R.TYPE = 0 AND R.ID <> 1 AND R.ID IN "
                 "(WITH RECURSIVE $HELD(ID) AS (SELECT $ME UNION SELECT G.ROLE FROM $DICT.ROLE_GRANTS G JOIN "
                 "$HELD H ON G.GRANTEE = H.ID) SELECT ID FROM $HELD)"}},
        {"SESSION_PRIVS",
         {false, "SELECT DISTINCT S.PRIVILEGE FROM $DICT.SYS_PRIVS S WHERE S.GRANTEE IN "
                 "(WITH RECURSIVE $HELD(ID) AS (SELECT $ME UNION SELECT 1 UNION SELECT G.ROLE FROM "
                 "$DICT.ROLE_GRANTS G JOIN $HELD H ON G.GRANTEE = H.ID) SELECT ID FROM $HELD)"}},
        {"USER_TABLES",
         {false, "SELECT name AS TABLE_NAME, $TS AS TABLESPACE_NAME, 'VALID' AS STATUS, NULL AS NUM_ROWS, "
                 "'N' AS TEMPORARY FROM main.sqlite_master WHERE type = 'table' AND $USEROBJ"}},
        {"USER_VIEWS",
         {false, "SELECT name AS VIEW_NAME, LENGTH(sql) AS TEXT_LENGTH, sql AS TEXT FROM main.sqlite_master "
                 "WHERE type = 'view' AND $USEROBJ"}},
        {"USER_INDEXES",
         {false, "SELECT name AS INDEX_NAME, 'NORMAL' AS INDEX_TYPE, $OWNER AS TABLE_OWNER, tbl_name AS TABLE_NAME, "
                 "'TABLE' AS TABLE_TYPE, CASE WHEN sql LIKE 'CREATE UNIQUE%' THEN 'UNIQUE' ELSE 'NONUNIQUE' END AS "
                 "UNIQUENESS, $TS AS TABLESPACE_NAME, 'VALID' AS STATUS FROM main.sqlite_master "
                 "WHERE type = 'index' AND sql IS NOT NULL AND $USEROBJ"}},
        {"USER_SEQUENCES",
         {false, "SELECT NAME AS SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, 'N' AS ORDER_FLAG, "
                 "CACHE_SIZE, LAST_NUMBER FROM main.\"ORA$SEQUENCES\""}},
        {"USER_OBJECTS",
         {false, "SELECT name AS OBJECT_NAME, NULL AS SUBOBJECT_NAME, UPPER(type) AS OBJECT_TYPE, NULL AS CREATED, "
                 "'VALID' AS STATUS FROM main.sqlite_master WHERE type IN ('table', 'view', 'index') "
                 "AND (type <> 'index' OR sql IS NOT NULL) AND $USEROBJ "
                 "UNION ALL SELECT NAME, NULL, 'SEQUENCE', NULL, 'VALID' FROM main.\"ORA$SEQUENCES\""}},
        {"USER_TAB_COLUMNS",
         {false, "SELECT m.name AS TABLE_NAME, c.name AS COLUMN_NAME, "
                 "CASE WHEN INSTR(c.type, '(') > 0 THEN SUBSTR(c.type, 1, INSTR(c.type, '(') - 1) ELSE c.type END "
                 "AS DATA_TYPE, c.type AS DATA_TYPE_TEXT, CASE c.\"notnull\" WHEN 1 THEN 'N' ELSE 'Y' END AS NULLABLE, "
                 "c.cid + 1 AS COLUMN_ID, c.dflt_value AS DATA_DEFAULT FROM main.sqlite_master m "
                 "JOIN pragma_table_info(m.name, 'main') c WHERE m.type IN ('table', 'view') AND m.name NOT LIKE "
                 "'sqlite\\_%' ESCAPE '\\' AND m.name NOT LIKE 'ORA$%'"}},
    };
    return map;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

bool dictionaryViewExists(const std::string& name) { return views().count(name) > 0; }

bool dictionaryViewNeedsCatalogRights(const std::string& name) {
    const auto it = views().find(name);
    return it != views().end() && it->second.catalog;
}

// A view's name on the connection is the dictionary's schema name followed by the view's own.
std::string dictionaryViewSqlName(const std::string& name) { return kDictionaryAlias + name; }

std::optional<std::string> dictionaryViewOfSqlName(const char* sqlName) {
    if (!sqlName) return std::nullopt;
    const std::string name = sqlName;
    const std::string prefix = kDictionaryAlias;
    if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return name.substr(prefix.size());
}

void createDictionaryViews(sqlite3* db, std::int64_t userId, const std::string& defaultTablespace) {
    Connection borrowed(db);
    try {
        std::string owner;
        {
            Statement s(db, "SELECT NAME FROM " + quoteIdentifier(kDictionaryAlias) + ".PRINCIPALS WHERE ID = ?");
            s.bind(1, static_cast<std::int64_t>(userId));
            if (s.step()) owner = s.text(0);
        }
        std::string script;
        for (const auto& [name, view] : views()) {
            std::string sql = view.sql;
            replaceAll(sql, "$DICT", quoteIdentifier(kDictionaryAlias));
            replaceAll(sql, "$HELD", quoteIdentifier(dictionaryViewSqlName("HELD")));
            replaceAll(sql, "$USEROBJ", schema::kUserObjectFilter);
            replaceAll(sql, "$ME", std::to_string(userId));
            replaceAll(sql, "$TS", quoteLiteral(defaultTablespace));
            replaceAll(sql, "$OWNER", quoteLiteral(owner));
            script += "CREATE TEMP VIEW " + quoteIdentifier(dictionaryViewSqlName(name)) + " AS " + sql + ";\n";
        }
        borrowed.exec(script);
    } catch (...) {
        borrowed.release();
        throw;
    }
    borrowed.release();
}

}  // namespace localdb
