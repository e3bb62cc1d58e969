# Readers of the load-test analysis files: definition, control file, graph
# data file, run map and master log. They live in cw_analyzer, which links only Qt Core.
foreach(_t definition control graph runmap masterlog)
  cw_fuzzer(fuzz_lt_${_t} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/${_t}.cpp LIBS cw_analyzer)
endforeach()
# The computers' resource counter files and the run's computer list.
cw_fuzzer(fuzz_lt_resource SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/resource.cpp LIBS cw_analyzer)
# The resource sampler's readers of the /proc files.
cw_fuzzer(fuzz_lt_procstat SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ltanalysis/procstat.cpp LIBS cw_analyzer)
