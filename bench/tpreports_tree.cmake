# The tree report over 50,000 test cases, 5,000 test inputs and 500
# sources: filling the window and rolling it up or down.
cw_bench(bench_reptree SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tpreports/reptree_bench.cpp
  LIBS cw_tpreports Qt6::Widgets)
