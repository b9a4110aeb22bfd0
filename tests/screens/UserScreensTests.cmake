# Tests of the create-similar-user and drop-user screens, driven on a test database.
add_gtest(create_user_screen_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/frmCreateUser_test.cpp
          LIBS velmora_screens QT TIMEOUT 300)
add_gtest(drop_user_screen_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/frmDropUser_test.cpp
          LIBS velmora_screens QT TIMEOUT 300)
add_dependencies(drop_user_screen_test localdb)
