# A run of 10,000 virtual testers watched by the run feed (monitor records,
# resource sampler, run map) against the same run watched by a counter.
cw_bench(bench_runfeed
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/runfeed/runfeed_bench.cpp
  LIBS cw_runfeed)
