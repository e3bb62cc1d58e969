# The inter-tool channel's frames and request blocks, as another process
# may send them.
cw_fuzzer(fuzz_intertool_frame SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vxsys/intertool_frame.cpp LIBS cw_vxsys)
