// Logon, the password verifier it checks, and the program's user-list query on a database holding
// 10,000 users.
// Run: build/bin/localdb_bench  (the database is made once in a temporary data root)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "Database.h"
#include "Dictionary.h"
#include "PasswordHash.h"
#include "ScriptReader.h"
#include "localdb.h"

namespace {

constexpr int kUsers = 10000;
const char* const kHost = "BENCHDB";

class BenchDatabase {
public:
    BenchDatabase() {
        root_ = std::filesystem::temp_directory_path() / ("localdb_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        ::setenv("VELMORA_DATA", root_.c_str(), 1);
        localdb::createDatabase(kHost, "manager");
        // Users written straight into the dictionary in one transaction and sharing one verifier:
        // 10,000 CREATE USER statements would each wait for their own disk flush and key derivation.
        localdb::Dictionary dict(*localdb::findDatabaseFolder(kHost) / localdb::Dictionary::kFileName);
        const localdb::Verifier verifier = localdb::makeVerifier("pw");
        dict.write([&] {
            localdb::Statement insert(dict.connection().get(),
                                      "INSERT INTO PRINCIPALS(NAME, TYPE, SALT, PASSWORD_HASH, DEFAULT_TABLESPACE, "
                                      "TEMPORARY_TABLESPACE, CREATED) VALUES(?, 1, ?, ?, 'USERS', 'TEMP', "
                                      "'2024-01-01 00:00:00')");
            for (int i = 0; i < kUsers; ++i) {
                insert.reset().bind(1, "USER" + std::to_string(i)).bind(2, verifier.salt).bind(3, verifier.hash).run();
                dict.grantRole(sqlite3_last_insert_rowid(dict.connection().get()), 2, false);  // CONNECT
            }
        });
    }
    ~BenchDatabase() { std::filesystem::remove_all(root_); }

private:
    std::filesystem::path root_;
};

BenchDatabase& database() {
    static BenchDatabase db;
    return db;
}

void BM_Logon(benchmark::State& state) {
    database();
    for (auto _ : state) {
        auto session = localdb::Session::open(kHost, "system", "manager");
        benchmark::DoNotOptimize(session.get());
    }
}
BENCHMARK(BM_Logon)->Unit(benchmark::kMillisecond);

void BM_LogonAsOrdinaryUser(benchmark::State& state) {
    database();
    for (auto _ : state) {
        auto session = localdb::Session::open(kHost, "user5000", "pw");
        benchmark::DoNotOptimize(session.get());
    }
}
BENCHMARK(BM_LogonAsOrdinaryUser)->Unit(benchmark::kMillisecond);

void checkVerifier(benchmark::State& state, const std::string& salt, const std::string& hash) {
    bool matched = false;
    for (auto _ : state) matched = localdb::verifierMatches(salt, hash, "manager");
    if (!matched) state.SkipWithError("the verifier does not answer its password");
}

// The share of a logon spent on the password: one Argon2id derivation at the default cost.
void BM_PasswordVerifier(benchmark::State& state) {
    const localdb::Verifier verifier = localdb::makeVerifier("manager");
    checkVerifier(state, verifier.salt, verifier.hash);
    state.counters["memory_KiB"] = localdb::kDefaultVerifierCost.memoryKiB;
    state.counters["passes"] = localdb::kDefaultVerifierCost.passes;
}
BENCHMARK(BM_PasswordVerifier)->Unit(benchmark::kMillisecond);

// The earlier form for comparison, as a database of the version before holds it until the next logon:
// PBKDF2-HMAC-SHA512 with 210,000 iterations.
void BM_PasswordVerifierPbkdf2(benchmark::State& state) {
    checkVerifier(state, "8899aabbccddeeff0011223344556677",
                  "PBKDF2-SHA512$210000$267d3841539819405bab1ffefde4492925f23ce8be01bdc05408f5a70b5a7578293931648152"
                  "c5dffa0ffc9815ef4b06ec50a073ddc9198961c1ce6e06a9b9b3");
    state.counters["iterations"] = 210000;
}
BENCHMARK(BM_PasswordVerifierPbkdf2)->Unit(benchmark::kMillisecond);

void BM_UserListQuery(benchmark::State& state) {
    database();
    auto session = localdb::Session::open(kHost, "system", "manager");
    size_t names = 0;
    for (auto _ : state) {
        auto cursor = session->query(" SELECT NAME FROM SYS.USER$ \r WHERE TYPE#=1 ORDER BY NAME ");
        names = 0;
        while (cursor->next()) names += cursor->value("NAME")->size() > 0;
    }
    state.counters["users"] = static_cast<double>(names);
}
BENCHMARK(BM_UserListQuery)->Unit(benchmark::kMillisecond);

// The console's script reader on one statement of 160,000 lines.
void BM_ScriptReaderLongStatement(benchmark::State& state) {
    std::string script = "SELECT 1\n";
    for (int i = 0; i < 160000; ++i) script += "+ 1\n";
    script += "FROM DUAL;\n";
    for (auto _ : state) {
        std::istringstream in(script);
        localdb::console::ScriptReader reader(in);
        benchmark::DoNotOptimize(reader.next());
    }
}
BENCHMARK(BM_ScriptReaderLongStatement)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
