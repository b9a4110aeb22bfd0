# Tests of user cloning and removal (CreateUser, DropUser) and their SQL texts.
add_gtest(user_statements_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/UserStatements_test.cpp
          LIBS velmora_db QT TIMEOUT 60)
# The console is started as a second program holding a session.
add_gtest(user_operations_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/UserOperations_test.cpp
          LIBS velmora_db QT TIMEOUT 300)
add_dependencies(user_operations_test localdb)
