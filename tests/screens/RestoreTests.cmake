# Tests of the restore screen: its computed behaviour, and the screen driven on a test database
# with the real utilities and a second program holding a session.
add_gtest(restore_logic_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RestoreLogic_test.cpp
          LIBS velmora_screens TIMEOUT 60)
add_gtest(restore_screen_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/frmRestore_test.cpp
          LIBS velmora_screens velmora_dialogs QT TIMEOUT 600)
add_dependencies(restore_screen_test imp exp localdb)
