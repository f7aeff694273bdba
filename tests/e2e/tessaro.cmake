# The tessaro program and its local socket, started by Lumaro's FinderTool.
if(TARGET tessaro)
  lumaro_add_test(tst_tessaro SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tessaro.cpp LIBS lumaro_app)
  target_compile_definitions(tst_tessaro PRIVATE TESSARO_PATH="$<TARGET_FILE:tessaro>")
  add_dependencies(tst_tessaro tessaro)
endif()
