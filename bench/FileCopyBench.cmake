# A dump copied through ShellFileOperation beside cp of the same file (bench/file_copy_bench.sh).
add_executable(file_copy_bench ${CMAKE_CURRENT_LIST_DIR}/file_copy_bench.cpp)
target_link_libraries(file_copy_bench PRIVATE velmora_platform Qt6::Widgets)
