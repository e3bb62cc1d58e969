# The execution engine with 10,000 virtual testers, against the same
# commands' bookkeeping in a plain loop and against one tester.
cw_bench(bench_vxengine
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vxengine/engine_bench.cpp
  LIBS cw_vxengine)
