# Helpers that every target of the tree is declared through, so that flags live in one place.

find_package(Threads REQUIRED)

set(TESSIVOR_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)

if(TESSIVOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Our own compile settings for one target.
function(tessivor_settings target)
  target_compile_options(${target} PRIVATE ${TESSIVOR_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC Threads::Threads)
endfunction()

# tessivor_library(NAME SHARED|MODULE|STATIC SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
# A deliverable library. SHARED is linked by name, MODULE is loaded by name at run time.
function(tessivor_library name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} ${kind} ${ARG_SOURCES})
  tessivor_settings(${name})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  if(ARG_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
  endif()
  if(NOT kind STREQUAL "MODULE")
    set_target_properties(${name} PROPERTIES VISIBILITY_INLINES_HIDDEN OFF)
  endif()
endfunction()

# tessivor_program(NAME SOURCES ... [LIBS ...])
function(tessivor_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tessivor_settings(${name})
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
endfunction()

# tessivor_tests(DELIVERABLE SOURCES ... [LIBS ...])
# One test executable per deliverable, named <Deliverable>Tests; its CTest names start with
# the deliverable so that `ctest -R Deliverable` selects it.
function(tessivor_tests deliverable)
  if(NOT TESSIVOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(exe ${deliverable}Tests)
  add_executable(${exe} ${ARG_SOURCES})
  tessivor_settings(${exe})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${exe} TEST_PREFIX "${deliverable}." DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# tessivor_benchmark(NAME SOURCES ... [LIBS ...]): built with the tree, never run by the tests.
function(tessivor_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tessivor_settings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
