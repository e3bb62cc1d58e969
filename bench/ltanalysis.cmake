cw_bench(bench_ltanalysis SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/performance_bench.cpp LIBS cw_analyzer)
