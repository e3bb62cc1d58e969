cw_bench(bench_tpreports SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tpreports/reportrun_bench.cpp LIBS cw_vex)
