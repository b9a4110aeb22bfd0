# exp and imp timed side by side with SQLite's own copy, the disk and pg_dump: exp_imp_bench.sh.
add_executable(exp_imp_bench_setup ${CMAKE_CURRENT_LIST_DIR}/exp_imp_bench_setup.cpp)
target_link_libraries(exp_imp_bench_setup PRIVATE velmora_localdb SQLite::SQLite3)
add_dependencies(exp_imp_bench_setup exp imp)
