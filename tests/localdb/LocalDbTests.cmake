# Tests of the local database engine, on real database folders in temporary data roots.
add_gtest(localdb_logon_test SOURCES LocalDbLogon_test.cpp LIBS velmora_localdb)
add_gtest(localdb_statements_test SOURCES LocalDbStatements_test.cpp LIBS velmora_localdb)
# Real `localdb sql`, exp and imp processes hold sessions and transactions and get stopped or killed.
add_gtest(localdb_processes_test SOURCES LocalDbProcesses_test.cpp LIBS velmora_localdb Qt6::Core TIMEOUT 600)
add_dependencies(localdb_processes_test localdb exp imp)
add_gtest(localdb_isolation_test SOURCES LocalDbIsolation_test.cpp LIBS velmora_localdb)
add_gtest(localdb_script_test SOURCES LocalDbScript_test.cpp ${PROJECT_SOURCE_DIR}/localdb/console/ScriptReader.cpp)
target_include_directories(localdb_script_test PRIVATE ${PROJECT_SOURCE_DIR}/localdb/console)
