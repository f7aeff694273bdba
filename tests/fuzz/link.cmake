lumaro_add_fuzzer(fuzz_linkreceive
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_linkreceive.cpp
          ${CMAKE_SOURCE_DIR}/tests/link/faketransport.h
          ${CMAKE_SOURCE_DIR}/tests/support/scriptedprompter.cpp
  INCLUDES ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/link
  LIBS lumaro_link)
