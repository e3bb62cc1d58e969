# The test log window over the demo's large log (1,000,000 events, 100,000
# results) against a 1,000-event log: open to both tabs filled, expanding a
# node, scrolling the grid to its last row, sorting the grid.
cw_bench(bench_logview SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/logview/logview_bench.cpp
  LIBS cw_logview cw_app Qt6::Widgets)
