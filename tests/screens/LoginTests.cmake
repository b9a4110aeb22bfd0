# The login dialog, its connection list and the connect and disconnect actions.
add_gtest(connection_list_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConnectionList_test.cpp
          LIBS velmora_screens TIMEOUT 60)
add_gtest(login_dialog_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/frmSelectConnect_test.cpp
          LIBS velmora_app velmora_screens QT TIMEOUT 180)
