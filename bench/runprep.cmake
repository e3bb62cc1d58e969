# Run preparation of a large suite against a project on SQLite and
# PostgreSQL, against loading and saving the same suite file.
cw_bench(bench_run_prep
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/launch/runpreparer_bench.cpp
  LIBS cw_launch cw_vex Qt6::Core)
