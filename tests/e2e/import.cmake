# The import under SIGKILL at random moments (a helper that runs only the import), and the program
# started again on a project whose import was cut short after its commit.
if(TARGET lumaro)
  qt_add_executable(import-helper ${CMAKE_CURRENT_LIST_DIR}/import-helper.cpp)
  target_link_libraries(import-helper PRIVATE lumaro_app)
  lumaro_add_test(tst_importkill SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_importkill.cpp LIBS lumaro_app)
  target_compile_definitions(tst_importkill PRIVATE
    IMPORT_HELPER_PATH="$<TARGET_FILE:import-helper>"
    LUMARO_PATH="$<TARGET_FILE:lumaro>")
  add_dependencies(tst_importkill import-helper lumaro)
  set_tests_properties(tst_importkill PROPERTIES TIMEOUT 900)
endif()
