# Start-up, splash and main window. start_probe is a second copy of the program's start routine
# that reports what it did, so a test can start it while holding the single-copy lock.
add_executable(start_probe ${CMAKE_CURRENT_LIST_DIR}/start_probe.cpp)
set_target_properties(start_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(start_probe PRIVATE velmora_app)

add_gtest(shell_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_test.cpp LIBS velmora_app velmora_platform QT TIMEOUT 60)
target_compile_definitions(shell_test PRIVATE START_PROBE="$<TARGET_FILE:start_probe>")
add_dependencies(shell_test start_probe)
