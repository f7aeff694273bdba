# Tessaro's UDP layer and logic against unit-sim on loopback: scan, set, upgrade, faults.
if(TARGET unit-sim)
  lumaro_add_test(tst_unitsimfinder SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_unitsimfinder.cpp LIBS lumaro_finder)
  target_compile_definitions(tst_unitsimfinder PRIVATE UNIT_SIM_PATH="$<TARGET_FILE:unit-sim>")
  add_dependencies(tst_unitsimfinder unit-sim)
endif()
if(TARGET unit-sim AND TARGET lumaro_finder_widgets)
  lumaro_add_test(tst_tessarowindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tessarowindow.cpp LIBS lumaro_finder_widgets)
  target_compile_definitions(tst_tessarowindow PRIVATE
    UNIT_SIM_PATH="$<TARGET_FILE:unit-sim>"
    LUMARO_SOURCE_DIR_PATH="${CMAKE_SOURCE_DIR}")
  add_dependencies(tst_tessarowindow unit-sim)
endif()
