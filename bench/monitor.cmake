# Monitor look-ups by view key and refresh copies over 10,000 testers while a
# feed thread updates them, against walking the same testers without locks.
cw_bench(bench_monitor_core
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/monitor/monitorcore_bench.cpp
  LIBS cw_monitor)
# The testers grid (Full) and the suite groups grid open in the full client
# while a feed thread updates 10,000 testers ten times a second: refresh
# times, the feed's longest call and memory over the run, beside an empty
# testers window and the cell texts formatted without a grid.
cw_bench(bench_monitor_windows
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/monitor/monitorwindows_bench.cpp
  LIBS cw_harness cw_runfeed Qt6::Widgets)
# The users suite tree opening 1,000 testers under a 200-item group (lazy
# branches) beside the same opening with every copy built at once.
cw_bench(bench_monitor_suitetrees
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/monitor/suitetrees_bench.cpp
  LIBS cw_monitor cw_app cw_suiteedit Qt6::Widgets Qt6::Test)
