# The export and import screens: their computed behaviour, and the screens opened from the main
# window's menu and driven on a test database with the real utilities.
add_gtest(transfer_logic_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransferLogic_test.cpp
          LIBS velmora_screens TIMEOUT 60)
add_gtest(transfer_screens_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExportImportScreens_test.cpp
          LIBS velmora_app QT TIMEOUT 600)
add_dependencies(transfer_screens_test imp exp)
