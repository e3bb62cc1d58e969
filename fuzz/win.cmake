# The profile INI reader, built from its own source: it needs only Qt Core
# and the file layer.
cw_fuzzer(fuzz_profile_ini
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win/profile.cpp ${PROJECT_SOURCE_DIR}/platform/win/profile.cpp
  LIBS cw_durable)
target_include_directories(fuzz_profile_ini PRIVATE ${PROJECT_SOURCE_DIR})
