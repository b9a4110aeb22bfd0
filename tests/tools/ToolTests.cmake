# Tests of the export and import utilities.
add_gtest(dump_file_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DumpFile_test.cpp ${CMAKE_CURRENT_LIST_DIR}/CommandLine_test.cpp
          LIBS velmora_dump TIMEOUT 120)
# Whole runs of exp and imp against a test database.
add_gtest(exp_imp_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExpImp_test.cpp LIBS velmora_dump TIMEOUT 300)
add_dependencies(exp_imp_test exp imp localdb)
