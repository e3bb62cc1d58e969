# Monitor look-ups by view key and refresh copies over 10,000 testers while a
# feed thread updates them, against walking the same testers without locks.
cw_bench(bench_monitor_core
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/monitor/monitorcore_bench.cpp
  LIBS cw_monitor)
