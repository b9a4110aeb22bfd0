# The restore operation on a test database with the real utilities and fixtures that fail a step.
add_gtest(user_restore_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/UserRestore_test.cpp
          LIBS velmora_db QT TIMEOUT 600)
add_dependencies(user_restore_test exp imp)
