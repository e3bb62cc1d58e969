# Listing reports: what the user waits for between Run and the first page.
cw_bench(print_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/print/listing_bench.cpp LIBS cw_print cw_win Qt6::Widgets)
