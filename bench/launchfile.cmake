# The launch file and the run option files of a large suite, against writing
# the same bytes.
cw_bench(bench_launch_file
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/launch/launchfile_bench.cpp
          ${PROJECT_SOURCE_DIR}/tests/suite/suitefixtures.cpp
  LIBS cw_launch cw_vex)
