# Shared helpers for the project's libraries, tests, benchmarks and fuzzers.
#
# Every folder is one library whose sources are the .cpp/.h files in it
# (not in sub folders). A folder without sources yet is an INTERFACE library.

set(CW_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# cw_library(<target> [DEPS <targets...>])
function(cw_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER _srcs EXCLUDE REGEX "/main\\.cpp$")
  set(_has_cpp FALSE)
  foreach(_s IN LISTS _srcs)
    if(_s MATCHES "\\.cpp$")
      set(_has_cpp TRUE)
    endif()
  endforeach()
  if(_has_cpp)
    add_library(${target} STATIC ${_srcs})
    target_compile_options(${target} PRIVATE ${CW_WARNINGS})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# cw_test(<target> LIBS <targets...>): one test program from every *_test.cpp
# of the calling folder, with the common test main.
function(cw_test target)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(APPEND _srcs ${ARG_SOURCES})
  if(NOT _srcs)
    return()
  endif()
  add_executable(${target} ${_srcs})
  target_compile_options(${target} PRIVATE ${CW_WARNINGS})
  target_link_libraries(${target} PRIVATE cw_testmain ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    CW_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CW_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# cw_bench(<target> SOURCES <files...> LIBS <targets...>)
function(cw_bench target)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/bench/common/weakpasswordhash.cpp)
  target_compile_options(${target} PRIVATE ${CW_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# cw_fuzzer(<target> SOURCES <files...> LIBS <targets...>): a libFuzzer program.
function(cw_fuzzer target)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY CW_FUZZERS ${target})
endfunction()

# cw_program_exports(<target>): the executable exports exactly the log-event
# record's copy assignment (ltanalysis/logevent.h): the linker pulls it in
# although nothing calls it, puts it in the dynamic symbol table, and the
# version script keeps every other symbol (template copies that shared
# libraries also define, linker-made markers) out of it.
# The target must define the assignment (ltanalysis/logevent.cpp, on its
# own or through cw_ltanalysis).
function(cw_program_exports target)
  target_link_options(${target} PRIVATE
    "LINKER:--undefined=_ZN9CLogEventaSERKS_"
    "LINKER:--export-dynamic-symbol=_ZN9CLogEventaSERKS_"
    "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/exports.map)
endfunction()
