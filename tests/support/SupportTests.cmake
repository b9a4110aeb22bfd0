# Tests of the support library (settings files, path and file helpers, machine facts).
add_gtest(support_ini_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/basIniControl_test.cpp LIBS velmora_support)
add_gtest(support_path_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/basPathHelpers_test.cpp LIBS velmora_support)
add_gtest(support_info_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/basInformationRetrieval_test.cpp LIBS velmora_support)
add_gtest(support_error_settings_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ErrorLogAndSettingKeys_test.cpp LIBS velmora_support)
