// Prepares the data of exp_imp_bench.sh in the local database named by VELMORA_DATA:
//   exp_imp_bench_setup create HOST [ROWS]  database HOST, user BENCH (tables of ROWS, ROWS/10 and 1,000
//                                           rows; ROWS 1,000,000 unless given), user TARGET
//   exp_imp_bench_setup recreate HOST USER [owned]  drops USER with its objects and creates it again,
//                                           empty, or owning one small table with "owned"
//   exp_imp_bench_setup schema HOST USER    prints the schema file of USER
//   exp_imp_bench_setup digest FILE         times OpenSSL's SHA-256 and xxHash's XXH3-128 over FILE
// Rows are written straight into BENCH's schema file: filling it through SQL statements one row at a
// time would take longer than everything measured.

#include "localdb.h"

#include <openssl/evp.h>
#include <sqlite3.h>
#include <xxhash.h>

#include <chrono>
#include <fstream>
#include <vector>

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

// Reads the file in blocks of 1 MB into `update`; returns the seconds it took.
template <typename Update>
double TimeOver(const std::string& file, Update update) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::vector<char> block(1 << 20);
    const auto start = std::chrono::steady_clock::now();
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        update(block.data(), static_cast<std::size_t>(in.gcount()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The two digests the dump could carry, each the best of three passes over the same file.
void TimeDigests(const std::string& file) {
    double sha = 1e9, xxh = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
        sha = std::min(sha, TimeOver(file, [&](const char* p, std::size_t n) { EVP_DigestUpdate(context, p, n); }));
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned length = 0;
        EVP_DigestFinal_ex(context, digest, &length);
        EVP_MD_CTX_free(context);
        XXH3_state_t* state = XXH3_createState();
        XXH3_128bits_reset(state);
        xxh = std::min(xxh, TimeOver(file, [&](const char* p, std::size_t n) { XXH3_128bits_update(state, p, n); }));
        XXH3_128bits_digest(state);
        XXH3_freeState(state);
    }
    std::printf("  %-34s %8.3f s\n  %-34s %8.3f s\n", "SHA-256 (OpenSSL) of the dump", sha,
                "XXH3-128 (xxHash) of the dump", xxh);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 2 ? argv[1] : "";
        const std::string host = argc > 2 ? argv[2] : "";
        if (command == "digest") {
            TimeDigests(argv[2]);
        } else if (command == "create") {
            const long rows = argc > 3 ? std::stol(argv[3]) : 1000000;
            localdb::createDatabase(host, "manager");
            auto system = localdb::Session::open(host, "SYSTEM", "manager");
            CreateUser(*system, "BENCH");
            CreateUser(*system, "TARGET");
            auto bench = localdb::Session::open(host, "BENCH", "BENCH");
            bench->execute("CREATE SEQUENCE BENCH_SEQ START WITH 1000");
            bench->execute("CREATE TABLE PROBE (X NUMBER)");
            sqlite3* db = localdb::openSchemaConnection(system->schemaFile("BENCH"));
            Fill(*bench, db, "T1M", rows, true);
            Fill(*bench, db, "T100K", rows / 10, false);
            Fill(*bench, db, "T1K", 1000, false);
            Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
            sqlite3_close(db);
        } else if (command == "recreate" && argc > 3) {
            auto system = localdb::Session::open(host, "SYSTEM", "manager");
            system->execute(std::string("DROP USER ") + argv[3] + " CASCADE");
            CreateUser(*system, argv[3]);
            if (argc > 4 && std::string(argv[4]) == "owned") {
                auto user = localdb::Session::open(host, argv[3], argv[3]);
                user->execute("CREATE TABLE OWN (X NUMBER)");
            }
        } else if (command == "schema" && argc > 3) {
            auto system = localdb::Session::open(host, "SYSTEM", "manager");
            std::cout << system->schemaFile(argv[3]).string() << "\n";
        } else {
            std::cerr << "usage: exp_imp_bench_setup create HOST [ROWS] | recreate HOST USER [owned] | schema HOST USER"
                         " | digest FILE\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
