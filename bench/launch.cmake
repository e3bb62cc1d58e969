# The suite file check of a large suite, against reading its file.
cw_bench(bench_launch
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/launch/suitecheck_bench.cpp
          ${PROJECT_SOURCE_DIR}/tests/suite/suitefixtures.cpp
  LIBS cw_launch)
target_include_directories(bench_launch PRIVATE ${PROJECT_SOURCE_DIR}/tests/suite)
