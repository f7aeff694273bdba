# The INI reader of the project files, instrumented in its library like any code under test.
lumaro_add_fuzzer(fuzz_ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_ini.cpp LIBS lumaro_project)
