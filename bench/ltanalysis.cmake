cw_bench(bench_ltanalysis SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/performance_bench.cpp LIBS cw_analyzer)
# Report output windows: a Response output of 1,000,000 responses opens, a
# Performance table of 10,000 commands sorts.
cw_bench(bench_reportoutput SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/reportoutput_bench.cpp
  LIBS cw_ltanalysis Qt6::Widgets)
