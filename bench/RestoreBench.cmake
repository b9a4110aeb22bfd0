# The whole restore timed through the screen, beside the utilities alone (bench/restore_bench.sh).
if(TARGET velmora_localdb AND TARGET velmora_screens AND EXISTS ${PROJECT_SOURCE_DIR}/src/db/basOraCommon.cpp)
  add_executable(restore_bench ${CMAKE_CURRENT_LIST_DIR}/restore_bench.cpp)
  target_link_libraries(restore_bench PRIVATE velmora_screens velmora_localdb SQLite::SQLite3 Qt6::Widgets)
  if(TARGET imp AND TARGET exp)
    add_dependencies(restore_bench imp exp)
  endif()
endif()
