# The datastore at scale: a 1,000,000-event log written and read lazily.
cw_bench(vex_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vex/vex_bench.cpp LIBS cw_vex Qt6::Core)
