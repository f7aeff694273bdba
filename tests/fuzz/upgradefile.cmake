# The reader of upgrade files, which both programs use on files a user picks.
lumaro_add_fuzzer(fuzz_upgradefile SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_upgradefile.cpp LIBS lumaro_upgrade_format)
