# The installed program: cmake --install into a temporary DESTDIR, the files, the menu entry
# (desktop-file-validate), and where an installed copy keeps its settings and databases.
add_gtest(install_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp LIBS velmora_app QT TIMEOUT 180)
target_compile_definitions(install_test PRIVATE CMAKE_COMMAND="${CMAKE_COMMAND}" VELMORA_BUILD_DIR="${CMAKE_BINARY_DIR}")
