# The suite file check before a run, over any bytes.
cw_fuzzer(fuzz_suite_check
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/launch/fuzz_suite_check.cpp
  LIBS cw_launch)
