# Start-up of the shipped program to its main window's first paint, beside
# an empty Qt main window's start and one password verification at the
# configured strength. Built in CI, run by hand (see docs/performance.md).
if(TARGET casewright)
  cw_bench(bench_emptywindow SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/emptywindow.cpp LIBS Qt6::Widgets)
  cw_bench(bench_startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/startup_bench.cpp LIBS cw_vex Qt6::Core)
  target_compile_definitions(bench_startup PRIVATE
    CW_BENCH_PROGRAM="$<TARGET_FILE:casewright>"
    CW_BENCH_EMPTY_WINDOW="$<TARGET_FILE:bench_emptywindow>")
  add_dependencies(bench_startup casewright bench_emptywindow)
endif()
