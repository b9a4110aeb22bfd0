#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// The database component: session, database and result set with exactly the operations the program
// calls. Every failure raises RaisedError with the database's code as number and its text
// ("ORA-01017: invalid username/password; logon denied") as description. Releasing the last
// reference to a database object ends its connection.

class OraResultSet {
public:
    virtual ~OraResultSet() = default;
    virtual bool AtStart() const = 0;   // before the first row
    virtual bool AtEnd() const = 0;     // past the last row; true on an empty set
    virtual void MoveToFirst() = 0;
    virtual void MoveToNext() = 0;
    // The value of the named column in the current row; raises when there is no current row.
    virtual QVariant Field(const QString& columnName) const = 0;
};

class OraDatabase {
public:
    virtual ~OraDatabase() = default;
    virtual void ExecuteStatement(const QString& sql) = 0;  // runs and commits the statement
    // options 0 (default) or 4 (read-only); the set stands on its first row when it has rows
    virtual std::unique_ptr<OraResultSet> OpenResultSet(const QString& sql, int options) = 0;
    virtual void CloseDatabase() = 0;
};

class OraSession {
public:
    virtual ~OraSession() = default;
    // connect is "<user>/<password>"; options 0
    virtual std::shared_ptr<OraDatabase> ConnectDatabase(const QString& databaseName, const QString& connect,
                                                         int options) = 0;
};

inline const QString kOraSessionProgId = QStringLiteral("OracleInProcServer.XOraSession");

using OraSessionFactory = std::function<std::shared_ptr<OraSession>()>;

// Creates a session object by ProgID; raises for an unknown ProgID.
std::shared_ptr<OraSession> CreateOraSession(const QString& progId);
// Registers (or replaces) the implementation behind a ProgID; tests may register their own.
void RegisterOraComponent(const QString& progId, OraSessionFactory factory);
