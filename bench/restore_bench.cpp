// The restore as a person runs it, timed: "setup" builds a database holding a user with many rows;
// "restore" opens the restore screen headless, fills it, clicks 実行, answers yes and reports the
// time from the click to the result message; "phases" runs the restore operation itself and reports
// the time of each of its phases (verification, re-creation with the safety export, import).
//
//   restore_bench setup <host> <rows>
//   restore_bench restore <host> <dump file> <import utility>
//   restore_bench phases <host> <dump file> <import utility>
#include "ClsOracleControl.h"
#include "UserRestore.h"
#include "basIniControl.h"
#include "basOraCommon.h"
#include "frmRestore.h"
#include "localdb.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

const char* kUser = "BIGU";
const char* kPassword = "bigpw";

void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(2);
    }
}

// BIGU with a table of `rows` rows and a small one; BIGC, empty, with the same grants, takes the
// import alone.
int Setup(const std::string& host, long long rows) {
    if (!localdb::databaseExists(host)) localdb::createDatabase(host, "manager");
    auto system = localdb::Session::open(host, "SYSTEM", "manager");
    for (const std::string user : {"BIGU", "BIGC"}) {
        system->execute("CREATE USER " + user + " IDENTIFIED BY " + kPassword +
                        " DEFAULT TABLESPACE USERS TEMPORARY TABLESPACE TEMP");
        system->execute("GRANT CONNECT TO " + user);
        system->execute("GRANT RESOURCE TO " + user);
        system->execute("GRANT CREATE VIEW TO " + user);
    }
    auto owner = localdb::Session::open(host, kUser, kPassword);
    owner->execute("CREATE TABLE ORDERS (ORDER_ID NUMBER(10) PRIMARY KEY, CUSTOMER VARCHAR2(40), "
                   "AMOUNT NUMBER(12,2), ORDERED DATE, NOTE VARCHAR2(60))");
    owner->execute("CREATE TABLE REGIONS (REGION_ID NUMBER PRIMARY KEY, NAME VARCHAR2(20))");
    owner->execute("INSERT INTO REGIONS VALUES (1, 'NORTH')");
    owner->commit();
    // The rows go in through SQLite at once; the engine reads the schema file as it finds it.
    sqlite3* db = localdb::openSchemaConnection(owner->schemaFile(kUser));
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO ORDERS VALUES (?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr), db, "prepare");
    for (long long i = 1; i <= rows; ++i) {
        const std::string customer = "CUSTOMER " + std::to_string(i % 5000);
        sqlite3_bind_int64(insert, 1, i);
        sqlite3_bind_text(insert, 2, customer.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, double(i % 100000) / 100.0);
        sqlite3_bind_text(insert, 4, "2024-01-01 12:00:00", -1, SQLITE_STATIC);
        // About 130 bytes a row, as an order with a remark: 1,000,000 rows make a dump of about 130 MB.
        const std::string note = "NOTE " + std::to_string(i * 2654435761LL % 1000000007LL) + " " + std::string(50, 'x');
        sqlite3_bind_text(insert, 5, note.c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    std::printf("setup: %s holds %lld rows in ORDERS\n", kUser, rows);
    return 0;
}

// Hands every window that is shown to `onShown`.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(std::function<void(QWidget*)> onShown) : onShown_(std::move(onShown)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            onShown_(static_cast<QWidget*>(watched));
        return false;
    }

private:
    std::function<void(QWidget*)> onShown_;
};

int Restore(const QString& host, const QString& dumpFile, const QString& importTool) {
    QTemporaryDir settingsFolder;
    SetAppPath(settingsFolder.path());
    IniWrite(SettingsFileName(), "Import", "EXE", importTool);
    gHostString = host;
    gUserName = "SYSTEM";
    gPassword = "manager";
    OraOpen();

    QElapsedTimer clock;
    qint64 elapsed = -1;
    QString result;
    // The boxes are answered as they are shown: a watcher that polled would take a core from the
    // utilities the restore runs.
    BoxAnswerer boxes([&](QWidget* box) {
        if (box->objectName() == "Msg_Warning") {
            if (elapsed < 0) elapsed = clock.elapsed();
            result = box->findChild<QLabel*>("lblMessage_1")->text();
        } else if (box->objectName() != "Msg_YesNo") {
            return;
        }
        QTimer::singleShot(0, box->findChild<QPushButton*>("cmdOK"), &QPushButton::click);
    });
    qApp->installEventFilter(&boxes);

    frmRestore& screen = frmRestore::instance();
    QTimer::singleShot(0, [&] {
        screen.findChild<QLineEdit*>("txtDMPFile")->setText(dumpFile);
        screen.findChild<QComboBox*>("cboToUser")->setEditText(kUser);
        screen.findChild<QLineEdit*>("txtPassword")->setText(kPassword);
        // A person clicks on a screen already drawn: its first paint (fonts loaded) is not timed.
        screen.repaint();
        QCoreApplication::processEvents();
        clock.start();
        screen.findChild<QPushButton*>("cmdGo")->click();
        screen.findChild<QPushButton*>("cmdCancel")->click();
    });
    ShowRestoreScreen();
    OraClose();
    std::string rows = "?";
    try {
        auto owner = localdb::Session::open(host.toStdString(), kUser, kPassword);
        auto count = owner->query("select count(*) from ORDERS");
        if (count->next()) rows = count->value(0).value_or("?");
    } catch (const std::exception& e) {
        rows = e.what();
    }
    std::printf("restore through the screen: %.3f s, result \"%s\", ORDERS holds %s rows\n", elapsed / 1000.0,
                qPrintable(result), rows.c_str());
    return result == QStringLiteral("復元が終了しました") ? 0 : 1;
}

const char* PhaseName(RestorePhase phase) {
    switch (phase) {
    case RestorePhase::Verify: return "verify (imp SHOW=Y)";
    case RestorePhase::Recreate: return "read the user";
    case RestorePhase::SafetyExport: return "safety export, drop, re-create";
    case RestorePhase::Import: return "import";
    case RestorePhase::PutBack: return "put back";
    }
    return "?";
}

int Phases(const QString& host, const QString& dumpFile, const QString& importTool) {
    gHostString = host;
    gUserName = "SYSTEM";
    gPassword = "manager";
    ClsOracleControl control;
    UserRestore restore;
    QElapsedTimer clock, whole;
    const char* running = nullptr;
    const auto lap = [&] {
        if (running) std::printf("  %-32s %8.3f s\n", running, clock.elapsed() / 1000.0);
        clock.start();
    };
    QObject::connect(&restore, &UserRestore::PhaseStarted, [&](RestorePhase phase) {
        lap();
        running = PhaseName(phase);
    });
    whole.start();
    clock.start();
    const RestoreOutcome outcome = restore.Run(control, {host, kUser, kPassword, dumpFile, importTool, QString()});
    lap();
    std::printf("  %-32s %8.3f s  (%s)\n", "whole restore operation", whole.elapsed() / 1000.0,
                outcome.result == RestoreOutcome::Restored ? "restored" : qPrintable(outcome.cause));
    return outcome.result == RestoreOutcome::Restored ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "setup") return Setup(argv[2], std::atoll(argv[3]));
    if (argc >= 5 && std::string(argv[1]) == "restore") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return Restore(argv[2], argv[3], argv[4]);
    }
    if (argc >= 5 && std::string(argv[1]) == "phases") {
        QCoreApplication app(argc, argv);
        return Phases(argv[2], argv[3], argv[4]);
    }
    std::fprintf(stderr, "usage: restore_bench setup <host> <rows> | restore|phases <host> <dump> <imp>\n");
    return 2;
}
