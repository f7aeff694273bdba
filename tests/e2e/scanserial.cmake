# The scan window's logic over the serial code against gateway-sim --fast-bus, with real timers.
if(TARGET gateway-sim)
  lumaro_add_test(tst_scanserial SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scanserial.cpp LIBS lumaro_devices)
  target_compile_definitions(tst_scanserial PRIVATE GATEWAY_SIM_PATH="$<TARGET_FILE:gateway-sim>")
  add_dependencies(tst_scanserial gateway-sim)
endif()
