# The suite window on a 10,000-item suite: opening it in the editor against
# reading its file, and expanding, renaming and pasting an item.
cw_bench(bench_suiteedit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/suiteedit/suiteeditor_bench.cpp
  LIBS cw_harness cw_suiteedit Qt6::Widgets)
