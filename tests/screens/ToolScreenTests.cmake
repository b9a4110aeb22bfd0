# The options and dump management screens, driven on temporary settings and dump folders.
add_gtest(option_screen_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/frmOption_test.cpp
          LIBS velmora_screens velmora_dialogs velmora_platform QT TIMEOUT 120)
add_gtest(dump_screen_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/frmDMP_test.cpp
          LIBS velmora_app velmora_screens velmora_dialogs velmora_platform QT TIMEOUT 120)
