# Tests of the file and folder chooser (frmDialogBox) and its layout rules.
add_gtest(chooser_layout_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DialogBoxLayout_test.cpp
  LIBS velmora_dialogs)
add_gtest(chooser_rules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DialogBoxRules_test.cpp
  LIBS velmora_dialogs velmora_support velmora_test_support)
add_gtest(chooser_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frmDialogBox_test.cpp
  LIBS velmora_dialogs velmora_platform velmora_support
  QT TIMEOUT 120)
