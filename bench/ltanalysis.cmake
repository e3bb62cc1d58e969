cw_bench(bench_ltanalysis SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/performance_bench.cpp LIBS cw_analyzer)
# The chart of a 1,000,000-response Response vs Time output against copying its points.
cw_bench(bench_outputchart SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/outputchart_bench.cpp
  LIBS cw_ltanalysis Qt6::Widgets)
