# The test asset parcel reader, as an imported file may be: checked, then
# imported into an in-memory project. The reader needs only the datastore
# and Qt Core, so it is built here on its own.
cw_fuzzer(fuzz_parcel_reader
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vexui/parcel_reader.cpp
          ${PROJECT_SOURCE_DIR}/platform/vexui/parcelreader.cpp
          ${PROJECT_SOURCE_DIR}/tests/platform/controls/fakevex.cpp
  LIBS cw_vex)
target_include_directories(fuzz_parcel_reader PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/platform/controls)
