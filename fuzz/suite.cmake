# The suite file reader (and the writer over what it accepts).
cw_fuzzer(fuzz_suite_reader
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/suite/fuzz_suite_reader.cpp
  LIBS cw_suite)

# The run monitor's reader of the suite file.
cw_fuzzer(fuzz_suite_monitor
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/suite/fuzz_suite_monitor.cpp
  LIBS cw_suite)
