# The upgrade of a gateway over the serial code against gateway-sim, with real timers.
if(TARGET gateway-sim)
  lumaro_add_test(tst_upgradeserial SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_upgradeserial.cpp
                  LIBS lumaro_upgrade lumaro_devices)
  target_compile_definitions(tst_upgradeserial PRIVATE GATEWAY_SIM_PATH="$<TARGET_FILE:gateway-sim>")
  add_dependencies(tst_upgradeserial gateway-sim)
endif()
