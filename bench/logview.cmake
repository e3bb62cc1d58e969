# The test log window: opening a log in a fresh process (1,000, 1,000,000 and
# 10,000,000 events, warm and cold page cache), the first expand of a node of
# 999 children, scrolling the grid to pages not yet read, sorting the grid.
# The generated logs are kept in bench-cache/ of the build folder. Built in
# CI, run by hand (see docs/performance.md).
cw_bench(bench_logopen_child SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/logview/logopen_child.cpp
  LIBS cw_logview cw_app Qt6::Widgets)
cw_bench(bench_logview SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/logview/logview_bench.cpp
  LIBS cw_logview cw_app Qt6::Widgets)
target_compile_definitions(bench_logview PRIVATE
  CW_BENCH_CACHE_DIR="${CMAKE_BINARY_DIR}/bench-cache"
  CW_BENCH_CHILD="$<TARGET_FILE:bench_logopen_child>")
add_dependencies(bench_logview bench_logopen_child)
