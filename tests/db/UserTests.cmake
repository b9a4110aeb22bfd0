# Tests of user cloning and removal (CreateUser, DropUser) and their SQL texts.
# They link the session globals and the component registry, so they wait until those sources exist.
if(EXISTS ${PROJECT_SOURCE_DIR}/src/db/basOraCommon.cpp AND EXISTS ${PROJECT_SOURCE_DIR}/src/db/OraComponent.cpp)
  add_gtest(user_statements_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/UserStatements_test.cpp
            LIBS velmora_db QT TIMEOUT 60)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/src/db/basOraCommon.cpp AND EXISTS ${PROJECT_SOURCE_DIR}/src/db/LocalOraComponent.cpp
   AND EXISTS ${PROJECT_SOURCE_DIR}/tests/support/TestDatabase.cpp AND TARGET velmora_localdb)
  # The console is started as a second program holding a session.
  add_gtest(user_operations_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/UserOperations_test.cpp
            LIBS velmora_db QT TIMEOUT 300)
  if(TARGET localdb)
    add_dependencies(user_operations_test localdb)
  endif()
endif()
