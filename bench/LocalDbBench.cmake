# Logon time and the user-list query of the program on a database with 10,000 users.
add_executable(localdb_bench ${CMAKE_CURRENT_LIST_DIR}/localdb_bench.cpp)
target_link_libraries(localdb_bench PRIVATE velmora_localdb benchmark::benchmark)
set_target_properties(localdb_bench PROPERTIES AUTOMOC OFF AUTOUIC OFF)
