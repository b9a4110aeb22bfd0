# Window and key helpers.
add_gtest(window_helpers_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_helpers_test.cpp
          LIBS velmora_platform velmora_support QT TIMEOUT 60)
