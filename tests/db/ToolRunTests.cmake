# Tests of the operations object's tool runs and their command lines.
add_gtest(tool_commands_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ToolCommands_test.cpp
          LIBS velmora_db QT TIMEOUT 60)
# Its runs of the real utilities need them built.
add_gtest(oracle_control_tools_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClsOracleControlTools_test.cpp
          LIBS velmora_db QT TIMEOUT 300)
add_dependencies(oracle_control_tools_test exp imp)
