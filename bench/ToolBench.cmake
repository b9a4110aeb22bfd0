# exp and imp timed side by side with SQLite's own copy, the disk and pg_dump: exp_imp_bench.sh.
add_executable(exp_imp_bench_setup ${CMAKE_CURRENT_LIST_DIR}/exp_imp_bench_setup.cpp)
find_package(OpenSSL REQUIRED)
pkg_check_modules(BENCH_XXHASH REQUIRED IMPORTED_TARGET libxxhash)
target_link_libraries(exp_imp_bench_setup PRIVATE velmora_localdb SQLite::SQLite3 OpenSSL::Crypto PkgConfig::BENCH_XXHASH)
add_dependencies(exp_imp_bench_setup exp imp)
