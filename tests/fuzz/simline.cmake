lumaro_add_fuzzer(fuzz_simline SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_simline.cpp LIBS lumaro_sim)
