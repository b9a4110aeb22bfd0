#pragma once

// The local database component with one chosen statement failing, for tests of what an operation
// does when the database refuses a step. Header only: tests that use it link velmora_db.

#include "LocalOraComponent.h"
#include "OraComponent.h"
#include "RaisedError.h"

#include <QString>
#include <functional>
#include <memory>

// Passes everything to a local database, except that the nth statement for which `matches` holds
// (counted over all connections of the component) raises.
struct StatementFault {
    std::function<bool(const QString&)> matches;
    int nth = 1;
    int seen = 0;
};

class FaultyDatabase : public OraDatabase {
public:
    FaultyDatabase(std::shared_ptr<OraDatabase> real, StatementFault& fault) : real_(std::move(real)), fault_(fault) {}
    void ExecuteStatement(const QString& sql) override {
        if (fault_.matches(sql) && ++fault_.seen == fault_.nth)
            throw RaisedError(1031, "OraDatabase", "ORA-01031: insufficient privileges");
        real_->ExecuteStatement(sql);
    }
    std::unique_ptr<OraResultSet> OpenResultSet(const QString& sql, int options) override {
        return real_->OpenResultSet(sql, options);
    }
    void CloseDatabase() override { real_->CloseDatabase(); }

private:
    std::shared_ptr<OraDatabase> real_;
    StatementFault& fault_;
};

class FaultySession : public OraSession {
public:
    explicit FaultySession(StatementFault& fault) : real_(CreateLocalOraSession()), fault_(fault) {}
    std::shared_ptr<OraDatabase> ConnectDatabase(const QString& name, const QString& connect, int options) override {
        return std::make_shared<FaultyDatabase>(real_->ConnectDatabase(name, connect, options), fault_);
    }

private:
    std::shared_ptr<OraSession> real_;
    StatementFault& fault_;
};
