# The builds browser over a log folder of 10,000 logs: opening the folder
# reads one batch, whatever the folder holds.
cw_bench(bench_assets SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/assets/workspace_bench.cpp
  LIBS cw_assets Qt6::Widgets)
# A test plan of 100,000 test cases in 1,000 folders: opening it and one
# folder; an iteration propagated to 10,000 test cases.
cw_bench(bench_testplan SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/assets/testplan_bench.cpp
  LIBS cw_assets Qt6::Widgets)
