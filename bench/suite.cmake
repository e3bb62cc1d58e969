# Reading and re-writing a large suite file, against copying its bytes.
cw_bench(bench_suite_file
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/suite/suitefile_bench.cpp
          ${PROJECT_SOURCE_DIR}/tests/suite/suitefixtures.cpp
  LIBS cw_suite)
target_include_directories(bench_suite_file PRIVATE ${PROJECT_SOURCE_DIR}/tests/suite)
