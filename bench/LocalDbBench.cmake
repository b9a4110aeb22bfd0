# Logon time, the password verifier and the user-list query of the program on a database with
# 10,000 users; the console's script reader on a long statement.
add_executable(localdb_bench ${CMAKE_CURRENT_LIST_DIR}/localdb_bench.cpp ${PROJECT_SOURCE_DIR}/localdb/console/ScriptReader.cpp)
target_include_directories(localdb_bench PRIVATE ${PROJECT_SOURCE_DIR}/localdb/console)
target_link_libraries(localdb_bench PRIVATE velmora_localdb benchmark::benchmark)
set_target_properties(localdb_bench PROPERTIES AUTOMOC OFF AUTOUIC OFF)
