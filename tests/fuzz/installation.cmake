lumaro_add_fuzzer(fuzz_installation SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_installation.cpp LIBS lumaro_sim)
