# Tessaro's answer handling: the discovery answer parser with its dispatch, and the network
# upgrade's answer checks with its state machine.
foreach(name fuzz_unitanswer fuzz_upgradeanswer)
  lumaro_add_fuzzer(${name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp
    INCLUDES ${CMAKE_SOURCE_DIR}/tests/finder
    LIBS lumaro_finder lumaro_i18n Qt6::Test)
endforeach()
