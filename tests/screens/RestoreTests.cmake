# Tests of the restore screen: its computed behaviour, and the screen driven on a test database.
if(EXISTS ${PROJECT_SOURCE_DIR}/src/support/basPathSearch.cpp AND TARGET velmora_localdb)
  add_gtest(restore_logic_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RestoreLogic_test.cpp
            LIBS velmora_screens TIMEOUT 60)
endif()
# The screen runs the real operations: it waits for the session helpers, the engine, the utilities
# and the test database fixture.
if(EXISTS ${PROJECT_SOURCE_DIR}/src/db/basOraCommon.cpp AND EXISTS ${PROJECT_SOURCE_DIR}/src/db/LocalOraComponent.cpp
   AND EXISTS ${PROJECT_SOURCE_DIR}/tests/support/TestDatabase.cpp AND TARGET velmora_localdb
   AND TARGET imp AND TARGET exp)
  add_gtest(restore_screen_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/frmRestore_test.cpp
            LIBS velmora_screens QT TIMEOUT 600)
  add_dependencies(restore_screen_test imp exp)
  if(TARGET localdb)
    add_dependencies(restore_screen_test localdb)
  endif()
endif()
