# Help and version screens and the staff roll; a fake opener on PATH stands in for the desktop's.
add_gtest(help_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/help_test.cpp LIBS velmora_app QT TIMEOUT 60)
