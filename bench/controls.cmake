# The hosted controls over a large log: first screen, opening a node,
# scrolling to the end and sorting cost what is on screen, not the log size.
cw_bench(bench_controls SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/controls/controls_bench.cpp
  LIBS cw_controls cw_vex Qt6::Widgets)
