# The execution engine's readers of the launch file and the option files.
cw_fuzzer(fuzz_engine_input
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vxengine/fuzz_engine_input.cpp
  LIBS cw_vxengine)
