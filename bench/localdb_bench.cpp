// Logon and the program's user-list query on a database holding 10,000 users.
// Run: build/bin/localdb_bench  (the database is made once in a temporary data root)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Database.h"
#include "Dictionary.h"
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
        // Users written straight into the dictionary in one transaction: 10,000 CREATE USER
        // statements would each wait for their own disk flush.
        localdb::Dictionary dict(*localdb::findDatabaseFolder(kHost) / localdb::Dictionary::kFileName);
        dict.write([&] {
            for (int i = 0; i < kUsers; ++i) {
                const auto id = dict.addUser("USER" + std::to_string(i), "pw", "USERS", "TEMP", false);
                dict.grantRole(id, 2, false);  // CONNECT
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

}  // namespace

BENCHMARK_MAIN();
