# Tests of the utility runner (ToolRun).
add_gtest(tool_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ToolRun_test.cpp
          LIBS velmora_platform velmora_support QT TIMEOUT 120)
