# The database component on the local engine and the shared session helpers.
add_gtest(ora_session_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/OraSession_test.cpp
          LIBS velmora_db QT TIMEOUT 120)
