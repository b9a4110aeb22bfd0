# The shell's file operations (move, copy, rename, delete to the trash) on temporary folders.
add_gtest(file_operation_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/basApiFileOperation_test.cpp
          LIBS velmora_platform QT TIMEOUT 120)
