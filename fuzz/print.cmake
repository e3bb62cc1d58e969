# Listing layout files, which the listing reports open from a folder anyone
# can write into, and the read-only check of the queries they bring.
cw_fuzzer(fuzz_print_layout
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/print/layout_fuzz.cpp
  LIBS cw_print)
