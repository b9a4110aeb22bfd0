// Prepares the data of exp_imp_bench.sh in the local database named by VELMORA_DATA:
//   exp_imp_bench_setup create HOST         database HOST, user BENCH (about 1,100,000 rows), user TARGET
//   exp_imp_bench_setup recreate HOST USER  drops USER with its objects and creates it again, empty
//   exp_imp_bench_setup schema HOST USER    prints the schema file of USER
// Rows are written straight into BENCH's schema file: filling it through SQL statements one row at a
// time would take longer than everything measured.

#include "localdb.h"

#include <sqlite3.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

void CreateUser(localdb::Session& system, const std::string& user) {
    system.execute("CREATE USER " + user + " IDENTIFIED BY " + user);
    system.execute("GRANT CONNECT, RESOURCE TO " + user);
}

// One table of `rows` rows of about 120 bytes.
void Fill(localdb::Session& bench, sqlite3* db, const std::string& table, long rows, bool indexed) {
    bench.execute("CREATE TABLE " + table +
                  " (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), AMOUNT NUMBER(12,2), CREATED DATE, NOTE VARCHAR2(60))");
    if (indexed) bench.execute("CREATE INDEX " + table + "_NAME ON " + table + " (NAME)");
    Exec(db, "BEGIN");
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
                 ") INSERT INTO " + table +
                 " SELECT i, 'NAME-' || printf('%08d', (i * 7919) % 1000003), round(i * 1.37, 2),"
                 " datetime(1700000000 + i, 'unixepoch'), hex(randomblob(24)) FROM n");
    Exec(db, "COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 2 ? argv[1] : "";
        const std::string host = argc > 2 ? argv[2] : "";
        if (command == "create") {
            localdb::createDatabase(host, "manager");
            auto system = localdb::Session::open(host, "SYSTEM", "manager");
            CreateUser(*system, "BENCH");
            CreateUser(*system, "TARGET");
            auto bench = localdb::Session::open(host, "BENCH", "BENCH");
            bench->execute("CREATE SEQUENCE BENCH_SEQ START WITH 1000");
            bench->execute("CREATE TABLE PROBE (X NUMBER)");
            sqlite3* db = localdb::openSchemaConnection(system->schemaFile("BENCH"));
            Fill(*bench, db, "T1M", 1000000, true);
            Fill(*bench, db, "T100K", 100000, false);
            Fill(*bench, db, "T1K", 1000, false);
            Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
            sqlite3_close(db);
        } else if (command == "recreate" && argc > 3) {
            auto system = localdb::Session::open(host, "SYSTEM", "manager");
            system->execute(std::string("DROP USER ") + argv[3] + " CASCADE");
            CreateUser(*system, argv[3]);
        } else if (command == "schema" && argc > 3) {
            auto system = localdb::Session::open(host, "SYSTEM", "manager");
            std::cout << system->schemaFile(argv[3]).string() << "\n";
        } else {
            std::cerr << "usage: exp_imp_bench_setup create HOST | recreate HOST USER | schema HOST USER\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
