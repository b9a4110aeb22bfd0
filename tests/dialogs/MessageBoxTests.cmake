# The question and notice boxes.
add_gtest(message_box_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/message_box_test.cpp
          LIBS velmora_dialogs velmora_platform velmora_support QT TIMEOUT 60)
