cw_bench(bench_ltanalysis SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/performance_bench.cpp LIBS cw_analyzer)
# Report output windows: a Response output of 1,000,000 responses opens, a
# Performance table of 10,000 commands sorts.
cw_bench(bench_reportoutput SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/reportoutput_bench.cpp
  LIBS cw_ltanalysis Qt6::Widgets)
# The chart of a 1,000,000-response Response vs Time output against copying its points.
cw_bench(bench_outputchart SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/outputchart_bench.cpp
  LIBS cw_ltanalysis Qt6::Widgets)
# The filter wizard's run map of 10,000 users x 200 scripts x 50 commands:
# load and re-selection against reading the same bytes plainly.
cw_bench(bench_runmap SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/runmap_bench.cpp LIBS cw_ltanalysis)
