# The whole restore timed through the screen, beside the utilities alone (bench/restore_bench.sh).
add_executable(restore_bench ${CMAKE_CURRENT_LIST_DIR}/restore_bench.cpp)
target_link_libraries(restore_bench PRIVATE velmora_screens velmora_localdb SQLite::SQLite3 Qt6::Widgets)
add_dependencies(restore_bench imp exp)
