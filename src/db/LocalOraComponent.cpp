// The database component over the local database engine: the one file of the program that talks
// to the engine directly.
#include "LocalOraComponent.h"

#include "OraRowSet.h"
#include "RaisedError.h"

#include "localdb.h"

namespace {

const QString kSessionSource = QStringLiteral("OraSession");

// The error number raised for failures that are not the database's own (no ORA- code), so callers
// tell them apart from the database's errors.
constexpr qint64 kErrAutomation = 440;

const QString kDatabaseSource = QStringLiteral("OraDatabase");

// Runs an engine call and turns whatever it throws into the program's error type.
template <typename Call>
auto guarded(const QString& source, Call&& call) -> decltype(call()) {
    try {
        return call();
    } catch (const localdb::OraError& e) {
        throw RaisedError(e.code(), source, QString::fromStdString(e.what()));
    } catch (const RaisedError&) {
        throw;
    } catch (const std::exception& e) {
        throw RaisedError(kErrAutomation, source, QString::fromStdString(e.what()));
    }
}

class LocalOraDatabase : public OraDatabase {
public:
    explicit LocalOraDatabase(std::unique_ptr<localdb::Session> session) : session_(std::move(session)) {}

    void ExecuteStatement(const QString& sql) override {
        guarded(kDatabaseSource, [&] {
            localdb::Session& s = open();
            s.execute(sql.toStdString());
            s.commit();  // every statement commits on its own
        });
    }

    std::unique_ptr<OraResultSet> OpenResultSet(const QString& sql, int /*options*/) override {
        // Options 0 and 4 differ only in updatability, which nothing here uses: both read the
        // rows in full and stand on the first one.
        return guarded(kDatabaseSource, [&]() -> std::unique_ptr<OraResultSet> {
            std::unique_ptr<localdb::Cursor> cursor = open().query(sql.toStdString());
            QStringList columns;
            for (int i = 0; i < cursor->columnCount(); ++i)
                columns << QString::fromStdString(cursor->columnName(i));
            QVector<OraRowSet::Row> rows;
            while (cursor->next()) {
                OraRowSet::Row row;
                row.reserve(columns.size());
                for (int i = 0; i < columns.size(); ++i) {
                    const std::optional<std::string> value = cursor->value(i);
                    row << (value ? std::optional<QString>(QString::fromStdString(*value)) : std::nullopt);
                }
                rows << std::move(row);
            }
            return std::make_unique<OraRowSet>(std::move(columns), std::move(rows));
        });
    }

    void CloseDatabase() override { session_.reset(); }

private:
    localdb::Session& open() {
        if (!session_) throw localdb::OraError(3114, "ORA-03114: not connected to ORACLE");
        return *session_;
    }

    std::unique_ptr<localdb::Session> session_;
};

class LocalOraSession : public OraSession {
public:
    std::shared_ptr<OraDatabase> ConnectDatabase(const QString& databaseName, const QString& connect,
                                                 int /*options*/) override {
        // "<user>/<password>": the password is everything after the first "/".
        const qsizetype slash = connect.indexOf(QLatin1Char('/'));
        const QString user = slash < 0 ? connect : connect.left(slash);
        const QString password = slash < 0 ? QString() : connect.mid(slash + 1);
        return guarded(kSessionSource, [&]() -> std::shared_ptr<OraDatabase> {
            auto session = localdb::Session::open(databaseName.toStdString(), user.toStdString(),
                                                  password.toStdString());
            return std::make_shared<LocalOraDatabase>(std::move(session));
        });
    }
};

}  // namespace

std::shared_ptr<OraSession> CreateLocalOraSession() { return std::make_shared<LocalOraSession>(); }
