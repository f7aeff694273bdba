# gateway-sim addressing a bus with a faster bus, over its pseudo-terminal.
lumaro_add_test(tst_gatewaysimscan SOURCES tst_gatewaysimscan.cpp LIBS lumaro_protocol Qt6::SerialPort)
add_dependencies(tst_gatewaysimscan gateway-sim)
target_compile_definitions(tst_gatewaysimscan PRIVATE GATEWAY_SIM_PATH="$<TARGET_FILE:gateway-sim>")
