# Readers of the application layer, each built from its own sources.
cw_fuzzer(fuzz_clipboard_record
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/clipboard_record.cpp ${PROJECT_SOURCE_DIR}/app/clipboardrecord.cpp
  LIBS Qt6::Gui)
target_include_directories(fuzz_clipboard_record PRIVATE ${PROJECT_SOURCE_DIR})

cw_fuzzer(fuzz_text_file
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/text_file.cpp ${PROJECT_SOURCE_DIR}/app/somedoc.cpp
          ${PROJECT_SOURCE_DIR}/app/printabletextview.cpp
  LIBS cw_win)

cw_fuzzer(fuzz_suite_header
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/suite_header.cpp ${PROJECT_SOURCE_DIR}/app/suitefileheader.cpp
  LIBS cw_suite)
