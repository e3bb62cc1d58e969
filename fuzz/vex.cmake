# The project file, which /project names and anyone may hand the program,
# and the placeholder rewriting every PostgreSQL statement goes through.
cw_fuzzer(fuzz_vex_projectfile
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vex/projectfile_fuzz.cpp
  LIBS cw_vex)
