# Helpers that every target of the tree is declared through, so that flags live in one place.

find_package(Threads REQUIRED)

set(TESSIVOR_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
# GCC 12 reports false overlaps in std::basic_string concatenation when optimising.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TESSIVOR_WARNINGS -Wno-restrict)
  # At -O3 it also sees impossible lengths in the same code (bounds above the largest object).
  list(APPEND TESSIVOR_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overflow>
       $<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overread> $<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds>)
endif()
# A class object passed through `...` (a CString given to Format) compiles silently otherwise
# and prints garbage.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND TESSIVOR_WARNINGS -Wconditionally-supported)
endif()

# lld links the large sanitized binaries in a fraction of the default linker's time.
find_program(TESSIVOR_LLD ld.lld)
if(TESSIVOR_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(TESSIVOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzzing build (tools/fuzz.sh, clang): every library reports coverage to libFuzzer, and the
# fuzz targets link it (tessivor_fuzz_engine).
if(TESSIVOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TESSIVOR_FUZZ needs clang (tools/fuzz.sh chooses it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer (./test.sh --tsan). Its runtime excludes AddressSanitizer's.
if(TESSIVOR_TSAN)
  if(TESSIVOR_SANITIZE)
    message(FATAL_ERROR "TESSIVOR_TSAN and TESSIVOR_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Our own compile settings for one target.
function(tessivor_settings target)
  target_compile_options(${target} PRIVATE ${TESSIVOR_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC Threads::Threads)
endfunction()

# The product and file version strings compiled into a program or library, and its place in the
# system image. IMAGE is the platform path below the root ("Storage Card/App/UT/Ultrasound.exe");
# without it the file is staged as "Windows/<name>.dll" or "Windows/<name>.exe".
set(TESSIVOR_COMPANY "KestrixNDT")
set(TESSIVOR_PRODUCT "Tessivor")
function(tessivor_version_record target kind)
  cmake_parse_arguments(ARG "" "VERSION;DESCRIPTION;IMAGE" "" ${ARGN})
  if(NOT ARG_VERSION)
    set(ARG_VERSION "${PROJECT_VERSION}.0")
  endif()
  if(NOT ARG_DESCRIPTION)
    set(ARG_DESCRIPTION "${target}")
  endif()
  # The platform's and the board's own libraries are the host's, not files of the image.
  set(staged TRUE)
  if(NOT ARG_IMAGE AND CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/(Platform|Simulator)(/|$)")
    set(staged FALSE)
  endif()
  if(NOT ARG_IMAGE)
    if(kind STREQUAL "EXECUTABLE")
      set(ARG_IMAGE "Windows/${target}.exe")
    else()
      set(ARG_IMAGE "Windows/${target}.dll")
    endif()
  endif()
  get_filename_component(original "${ARG_IMAGE}" NAME)
  set(VR_TARGET "${target}")
  set(VR_COMPANY "${TESSIVOR_COMPANY}")
  set(VR_PRODUCT "${TESSIVOR_PRODUCT}")
  set(VR_DESCRIPTION "${ARG_DESCRIPTION}")
  set(VR_FILE_VERSION "${ARG_VERSION}")
  set(VR_PRODUCT_VERSION "${ARG_VERSION}")
  set(VR_ORIGINAL "${original}")
  set(VR_COPYRIGHT "${TESSIVOR_COMPANY}")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_VersionRecord.cpp")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/VersionRecord.cpp.in" "${source}" @ONLY)
  target_sources(${target} PRIVATE "${source}")
  # Programs and modules that exist only for tests go into the test image alone.
  if(NOT staged)
    return()
  elseif(CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests$")
    set_property(GLOBAL APPEND PROPERTY TESSIVOR_TEST_IMAGE_FILES "$<TARGET_FILE:${target}>|${ARG_IMAGE}")
  else()
    set_property(GLOBAL APPEND PROPERTY TESSIVOR_IMAGE_FILES "$<TARGET_FILE:${target}>|${ARG_IMAGE}")
  endif()
  set_property(GLOBAL APPEND PROPERTY TESSIVOR_IMAGE_TARGETS ${target})
endfunction()

# The card's hardware folders: the diagnostic service programs the firmware from the
# conventional UT application's, the ultrasound application from its own ("ZPQ"). A file of the
# board's (module driver, firmware image) or a folder of them lies in each, at `relative`.
set(TESSIVOR_HARDWARE_FOLDERS "Storage Card/App/UT/Hardware" "Storage Card/App/ZPQ/Hardware")
function(tessivor_hardware_file host relative)
  foreach(folder ${TESSIVOR_HARDWARE_FOLDERS})
    if(relative STREQUAL "")
      set_property(GLOBAL APPEND PROPERTY TESSIVOR_IMAGE_FILES "${host}|${folder}")
    else()
      set_property(GLOBAL APPEND PROPERTY TESSIVOR_IMAGE_FILES "${host}|${folder}/${relative}")
    endif()
  endforeach()
endfunction()

# Precompiled headers of the libraries: the standard headers nearly every source parses, shared
# by all libraries, or those plus the headers that PCH names for a library of its own. They are a
# build-time lever of the test build only: the optimised build (run.sh) turns them off, so that
# it still checks that every source includes what it uses.
option(TESSIVOR_PCH "Precompiled headers for the libraries" ON)
set(TESSIVOR_LIBRARY_PCH <algorithm> <atomic> <cstdint> <cstring> <functional> <map> <memory> <mutex>
                         <string> <unordered_map> <vector>)
function(tessivor_library_pch name)
  if(NOT TESSIVOR_PCH)
    return()
  endif()
  if(ARGN)
    target_precompile_headers(${name} PRIVATE ${TESSIVOR_LIBRARY_PCH} ${ARGN})
    return()
  endif()
  if(NOT TARGET TessivorLibraryPch)
    add_library(TessivorLibraryPch STATIC ${PROJECT_SOURCE_DIR}/cmake/LibraryPch.cpp)
    tessivor_settings(TessivorLibraryPch)
    target_precompile_headers(TessivorLibraryPch PRIVATE ${TESSIVOR_LIBRARY_PCH})
  endif()
  target_precompile_headers(${name} REUSE_FROM TessivorLibraryPch)
endfunction()

# tessivor_library(NAME SHARED|MODULE|STATIC|OBJECT SOURCES ... [LIBS ...] [PRIVATE_LIBS ...]
#                  [VERSION v] [DESCRIPTION text] [IMAGE path] [PCH header ...])
# A deliverable library. SHARED is linked by name, MODULE is loaded by name at run time. STATIC
# and OBJECT libraries are parts that a deliverable and its tests share; an OBJECT library keeps
# every object, so that classes that enter a table while the binary loads are never dropped.
function(tessivor_library name kind)
  cmake_parse_arguments(ARG "" "VERSION;DESCRIPTION;IMAGE" "SOURCES;LIBS;PRIVATE_LIBS;PCH" ${ARGN})
  add_library(${name} ${kind} ${ARG_SOURCES})
  tessivor_settings(${name})
  tessivor_library_pch(${name} ${ARG_PCH})
  if(NOT kind STREQUAL "STATIC" AND NOT kind STREQUAL "OBJECT")
    tessivor_version_record(${name} ${kind} VERSION "${ARG_VERSION}" DESCRIPTION "${ARG_DESCRIPTION}"
                            IMAGE "${ARG_IMAGE}")
  endif()
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  if(ARG_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
  endif()
  if(NOT kind STREQUAL "MODULE")
    set_target_properties(${name} PROPERTIES VISIBILITY_INLINES_HIDDEN OFF)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Unique symbols (inline constants such as GUIDs) would pin a module in memory forever;
    # modules are loaded and freed by name and must really go.
    target_compile_options(${name} PRIVATE -fno-gnu-unique)
  endif()
endfunction()

# tessivor_headers(NAME [LIBS ...]): templates that several libraries compile into themselves,
# as a header-only target that carries the include root and what the headers need.
function(tessivor_headers name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} INTERFACE Threads::Threads ${ARG_LIBS})
endfunction()

# tessivor_program(NAME SOURCES ... [LIBS ...] [VERSION v] [DESCRIPTION text] [IMAGE path])
function(tessivor_program name)
  cmake_parse_arguments(ARG "" "VERSION;DESCRIPTION;IMAGE" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tessivor_settings(${name})
  tessivor_version_record(${name} EXECUTABLE VERSION "${ARG_VERSION}" DESCRIPTION "${ARG_DESCRIPTION}"
                          IMAGE "${ARG_IMAGE}")
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
endfunction()

# tessivor_typelib(TARGET file.idl [SERVER prefix] [IMPORT_DIRS folder ...])
# Generates a type library from its description at build time (tools/typelib/typelib.py): the
# header <Library>.h and the registration table <Library>.cpp, which TARGET compiles. The
# interface library TARGETTypeLibrary carries the header: link it from every target that uses the
# library's interfaces. SERVER is the ProgID prefix of the classes (default: TARGET). Imported
# descriptions are found beside the file and in IMPORT_DIRS; their libraries must be declared first.
# The property TYPELIB_TABLE of TARGETTypeLibrary names the table's source, for a test that
# reads the registration data without loading the server.
# A description with setup-object schemas also gives one class per schema (Co<Name>.h and
# Co<Name>.cpp), which TARGET compiles; ENGINE names the header of the engine they include.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TESSIVOR_TYPELIB_GENERATOR "${PROJECT_SOURCE_DIR}/tools/typelib/typelib.py")
set(TESSIVOR_UNITY_BATCH 12 CACHE STRING "Generated setup classes compiled in one unit")
function(tessivor_typelib target idl)
  cmake_parse_arguments(ARG "" "SERVER;ENGINE" "IMPORT_DIRS" ${ARGN})
  get_filename_component(idl "${idl}" ABSOLUTE)
  get_filename_component(idl_name "${idl}" NAME)
  if(NOT ARG_SERVER)
    set(ARG_SERVER "${target}")
  endif()
  set(import_args)
  foreach(folder ${ARG_IMPORT_DIRS})
    get_filename_component(folder "${folder}" ABSOLUTE)
    list(APPEND import_args -I "${folder}")
  endforeach()

  # The library's name names the files; the imports say what else the generation reads.
  execute_process(COMMAND "${Python3_EXECUTABLE}" "${TESSIVOR_TYPELIB_GENERATOR}" "${idl}" --describe ${import_args}
                  OUTPUT_VARIABLE description ERROR_VARIABLE error RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${error}")
  endif()
  string(REGEX MATCH "library ([A-Za-z0-9_]+)" _ "${description}")
  set(library "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "import [^\n]+" import_lines "${description}")
  set(imports)
  set(imported_libraries)
  foreach(line ${import_lines})
    string(REGEX REPLACE "^import " "" imported "${line}")
    list(APPEND imports "${imported}")
    get_property(imported_library GLOBAL PROPERTY "TESSIVOR_TYPELIB_${imported}")
    if(NOT imported_library)
      message(FATAL_ERROR "${idl_name} imports ${imported}: declare that type library (tessivor_typelib) first")
    endif()
    list(APPEND imported_libraries ${imported_library})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${idl}" ${imports})

  set(folder "${CMAKE_BINARY_DIR}/typelib/${library}")
  set(header "${folder}/${library}.h")
  set(source "${folder}/${library}.cpp")
  string(REGEX MATCHALL "group [A-Za-z0-9_]+" group_lines "${description}")
  set(group_files)
  set(group_sources)
  set(group_args)
  foreach(line ${group_lines})
    string(REGEX REPLACE "^group " "" class "${line}")
    list(APPEND group_files "${folder}/${class}.h" "${folder}/${class}.cpp")
    list(APPEND group_sources "${folder}/${class}.cpp")
  endforeach()
  if(group_files)
    set(group_args --groups "${folder}")
    if(ARG_ENGINE)
      list(APPEND group_args --engine "${ARG_ENGINE}")
    endif()
  endif()
  add_custom_command(
    OUTPUT "${header}" "${source}" ${group_files}
    COMMAND "${Python3_EXECUTABLE}" "${TESSIVOR_TYPELIB_GENERATOR}" "${idl}" --header "${header}"
            --source "${source}" --server "${ARG_SERVER}" ${import_args} ${group_args}
    DEPENDS "${idl}" "${TESSIVOR_TYPELIB_GENERATOR}" ${imports}
    COMMENT "Generating the type library ${library} from ${idl_name}"
    VERBATIM)
  add_custom_target(${target}TypeLibraryFiles DEPENDS "${header}" "${source}" ${group_files})
  add_library(${target}TypeLibrary INTERFACE)
  target_include_directories(${target}TypeLibrary INTERFACE "${folder}")
  target_link_libraries(${target}TypeLibrary INTERFACE ${imported_libraries})
  add_dependencies(${target}TypeLibrary ${target}TypeLibraryFiles)
  set_property(TARGET ${target}TypeLibrary PROPERTY TYPELIB_TABLE "${source}")
  target_sources(${target} PRIVATE "${source}" ${group_sources})
  target_link_libraries(${target} PUBLIC ${target}TypeLibrary)
  # The generated classes parse the same headers and little else: compile them a batch to a unit.
  if(group_sources)
    set(index 0)
    foreach(group_source ${group_sources})
      math(EXPR batch "${index} / ${TESSIVOR_UNITY_BATCH}")
      set_source_files_properties("${group_source}" PROPERTIES UNITY_GROUP "${target}Schemas${batch}")
      math(EXPR index "${index} + 1")
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endif()
  set_property(GLOBAL PROPERTY "TESSIVOR_TYPELIB_${idl}" ${target}TypeLibrary)
  set_property(GLOBAL PROPERTY "TESSIVOR_TYPELIB_NAME_${idl}" ${library})
  set_property(GLOBAL PROPERTY "TESSIVOR_TYPELIB_IMPORTS_${idl}" ${import_args})
endfunction()

# tessivor_proxy_stubs(TARGET file.idl)
# Compiles the proxies and stubs of a type library that tessivor_typelib declared (the generator's
# --proxies: <Library>Proxies.h and <Library>Proxies.cpp) into TARGET: a proxy/stub library, or a
# program or test that marshals the library's interfaces without one. The library's tables enter
# the process's set while TARGET's binary is loaded.
function(tessivor_proxy_stubs target idl)
  get_filename_component(idl "${idl}" ABSOLUTE)
  get_property(typelib GLOBAL PROPERTY "TESSIVOR_TYPELIB_${idl}")
  if(NOT typelib)
    message(FATAL_ERROR "tessivor_proxy_stubs: declare the type library of ${idl} (tessivor_typelib) first")
  endif()
  get_property(library GLOBAL PROPERTY "TESSIVOR_TYPELIB_NAME_${idl}")
  get_property(import_args GLOBAL PROPERTY "TESSIVOR_TYPELIB_IMPORTS_${idl}")
  set(folder "${CMAKE_BINARY_DIR}/typelib/${library}")
  set(outputs "${folder}/${library}Proxies.h" "${folder}/${library}Proxies.cpp")
  get_property(generated GLOBAL PROPERTY "TESSIVOR_PROXIES_${idl}")
  if(NOT generated)
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND "${Python3_EXECUTABLE}" "${TESSIVOR_TYPELIB_GENERATOR}" "${idl}" --proxies "${folder}" ${import_args}
      DEPENDS "${idl}" "${TESSIVOR_TYPELIB_GENERATOR}"
      COMMENT "Generating the proxies and stubs of ${library}"
      VERBATIM)
    add_custom_target(${library}ProxyFiles DEPENDS ${outputs})
    set_property(GLOBAL PROPERTY "TESSIVOR_PROXIES_${idl}" ${library}ProxyFiles)
  endif()
  target_sources(${target} PRIVATE "${folder}/${library}Proxies.cpp")
  add_dependencies(${target} ${library}ProxyFiles)
  target_link_libraries(${target} PRIVATE ${typelib} Com)
endfunction()

# The code under test is built with the sanitizers; the tests' own sources need not be, which
# more than halves their compile time. The executable still links the sanitizer runtimes. Their
# debug information is kept to line tables, which is what a failure's stack needs.
function(tessivor_uninstrumented_tests exe)
  if(TESSIVOR_SANITIZE)
    target_compile_options(${exe} PRIVATE -fno-sanitize=all)
  endif()
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${exe} PRIVATE -g1)
  endif()
endfunction()

# What every test executable shares: its main (cmake/TestMain.cpp), built once, and one
# precompiled header of the test framework and the standard headers that tests use most.
set(TESSIVOR_TEST_PCH <gtest/gtest.h> <gmock/gmock.h> <functional> <memory> <string> <vector>)
function(tessivor_test_common exe)
  if(NOT TARGET TessivorTestMain)
    add_library(TessivorTestMain STATIC ${PROJECT_SOURCE_DIR}/cmake/TestMain.cpp)
    tessivor_settings(TessivorTestMain)
    target_link_libraries(TessivorTestMain PUBLIC GTest::gtest GTest::gmock)
    tessivor_uninstrumented_tests(TessivorTestMain)
    add_executable(TessivorTestPch ${PROJECT_SOURCE_DIR}/cmake/TestPch.cpp)
    tessivor_settings(TessivorTestPch)
    target_link_libraries(TessivorTestPch PRIVATE GTest::gtest GTest::gmock)
    tessivor_uninstrumented_tests(TessivorTestPch)
    target_compile_definitions(TessivorTestPch PRIVATE
                               TESSIVOR_TEST_IMAGE_MANIFEST="${TESSIVOR_TEST_IMAGE_MANIFEST}")
    target_precompile_headers(TessivorTestPch PRIVATE ${TESSIVOR_TEST_PCH})
  endif()
  tessivor_settings(${exe})
  target_link_libraries(${exe} PRIVATE TessivorTestMain GTest::gtest GTest::gmock)
  tessivor_uninstrumented_tests(${exe})
  # Tests stage the image (programs and modules included) into their temporary roots.
  target_compile_definitions(${exe} PRIVATE TESSIVOR_TEST_IMAGE_MANIFEST="${TESSIVOR_TEST_IMAGE_MANIFEST}")
  set_property(GLOBAL APPEND PROPERTY TESSIVOR_TEST_TARGETS ${exe})
endfunction()

# tessivor_tests(DELIVERABLE SOURCES ... [LIBS ...] [PCH header ...] [SHARD_SIZE n]
#                [ISOLATE pattern ...])
# One test executable per deliverable, named <Deliverable>Tests. Each case is a CTest test named
# <Deliverable>.<Suite>.<Case>, so that `ctest -R Deliverable` selects one library and
# `ctest -R Deliverable.Suite.Case` one case. The cases run in shards of SHARD_SIZE (default 40)
# in one process each (CTest runs a case's shard, <Deliverable>.ShardN, before the case); a case
# whose name matches an ISOLATE pattern (a regular expression) keeps a process of its own.
# PCH gives the executable its own precompiled headers (the headers most of its sources parse)
# in place of the shared one.
set(TESSIVOR_TEST_SHARDS "${CMAKE_CURRENT_LIST_DIR}/TestShards.cmake")
set(TESSIVOR_TEST_RUNNER "${CMAKE_CURRENT_LIST_DIR}/TestShard.sh")
set(TESSIVOR_TEST_UNITY_BATCH 8 CACHE STRING "Test sources compiled in one unit")
function(tessivor_tests deliverable)
  if(NOT TESSIVOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARD_SIZE" "SOURCES;LIBS;PCH;ISOLATE" ${ARGN})
  if(NOT ARG_SHARD_SIZE)
    set(ARG_SHARD_SIZE 40)
  endif()
  set(exe ${deliverable}Tests)
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS})
  tessivor_test_common(${exe})
  # A test's sources are compiled a batch to a unit: each parses the test framework and the same
  # project headers, and a unit of several costs little more than one. Fixtures in anonymous
  # namespaces are then no longer in the main file, which GCC would otherwise warn about.
  set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TESSIVOR_TEST_UNITY_BATCH})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${exe} PRIVATE -Wno-subobject-linkage)
  endif()
  if(ARG_PCH)
    target_precompile_headers(${exe} PRIVATE ${TESSIVOR_TEST_PCH} ${ARG_PCH})
  else()
    target_precompile_headers(${exe} REUSE_FROM TessivorTestPch)
  endif()

  set(include "${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake")
  file(GENERATE OUTPUT "${include}" CONTENT
"set(EXE [==[$<TARGET_FILE:${exe}>]==])
set(DELIVERABLE [==[${deliverable}]==])
set(RESULTS [==[${CMAKE_CURRENT_BINARY_DIR}/${exe}_results]==])
set(TESTS_SCRIPT [==[${CMAKE_CURRENT_BINARY_DIR}/${exe}_tests.cmake]==])
set(SETTINGS_SCRIPT [==[${include}]==])
set(SHARD_SIZE ${ARG_SHARD_SIZE})
set(ISOLATE [==[${ARG_ISOLATE}]==])
set(RUNNER [==[${TESSIVOR_TEST_RUNNER}]==])
set(TIMEOUT 600)
set(WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${TESSIVOR_TEST_SHARDS}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()

# tessivor_screen_tests(DELIVERABLE SOURCES ... [LIBS ...] [ENVIRONMENT var=value ...])
# Tests that need a screen: one executable <Deliverable>ScreenTests, run as a whole under a
# virtual X server (xvfb-run -a) as the CTest test <Deliverable>.Screen, with ENVIRONMENT set.
# Without xvfb-run the test is reported as skipped, with the reason.
function(tessivor_screen_tests deliverable)
  if(NOT TESSIVOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  set(exe ${deliverable}ScreenTests)
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS})
  tessivor_test_common(${exe})
  target_precompile_headers(${exe} REUSE_FROM TessivorTestPch)
  find_program(TESSIVOR_XVFB_RUN xvfb-run)
  set(test ${deliverable}.Screen)
  if(TESSIVOR_XVFB_RUN)
    add_test(NAME ${test} COMMAND ${TESSIVOR_XVFB_RUN} -a -s "-screen 0 1024x768x24" $<TARGET_FILE:${exe}>)
  else()
    set(reason "xvfb-run not found: ${exe} needs an X server (install xvfb)")
    add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} -E echo "${reason}")
    set_tests_properties(${test} PROPERTIES SKIP_REGULAR_EXPRESSION "xvfb-run not found")
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT 300)
  if(ARG_ENVIRONMENT)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()

# tessivor_fuzz_engine(TARGET): links libFuzzer's engine (and its main) into a fuzz target.
function(tessivor_fuzz_engine target)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
endfunction()

# tessivor_fuzz(DELIVERABLE NAME SOURCES ... [LIBS ...] [CORPUS folder|file ...] [RUNS n])
# A fuzz target (fuzz_*.cpp defining LLVMFuzzerTestOneInput) beside the tests, with its corpus in
# corpus/<NAME without fuzz_> (replayed whether CORPUS names it or not). With clang it is a
# libFuzzer program; otherwise it links a small driver that replays the corpus and a fixed number
# of mutations of it. Either way the test suite runs it for a short, fixed number of runs, and
# fails it when it ran no input (cmake/FuzzReplay.sh).
function(tessivor_fuzz deliverable name)
  if(NOT TESSIVOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "RUNS" "SOURCES;LIBS;CORPUS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 2000)
  endif()
  # tools/fuzz.sh grows corpus/<NAME without fuzz_> beside the target and saves its crashes there:
  # the suite always replays that folder.
  string(REGEX REPLACE "^fuzz_" "" short "${name}")
  set(own "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${short}")
  if(NOT "${own}" IN_LIST ARG_CORPUS)
    if(NOT IS_DIRECTORY "${own}")
      message(FATAL_ERROR "tessivor_fuzz: ${name} has no corpus folder corpus/${short}")
    endif()
    list(PREPEND ARG_CORPUS "${own}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  tessivor_settings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    tessivor_fuzz_engine(${name})
    set(seed -seed=12345)
    # libFuzzer writes what it finds into its first corpus folder: give it a copy, not the sources.
    # libFuzzer takes folders only: single files (a module of the build) join the copy when the
    # test runs.
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    file(MAKE_DIRECTORY ${copy})
    set(files)
    foreach(entry ${ARG_CORPUS})
      if(IS_DIRECTORY "${entry}")
        file(COPY ${entry}/ DESTINATION ${copy})
      else()
        list(APPEND files ${entry})
      endif()
    endforeach()
    set(ARG_CORPUS ${copy})
    if(files)
      add_test(NAME ${deliverable}.Fuzz.${name}.Corpus COMMAND ${CMAKE_COMMAND} -E copy ${files} ${copy}/)
      set_tests_properties(${deliverable}.Fuzz.${name}.Corpus PROPERTIES FIXTURES_SETUP ${name}-corpus)
      set(corpusFixture ${name}-corpus)
    endif()
  else()
    if(NOT TARGET TessivorFuzzDriver)
      add_library(TessivorFuzzDriver STATIC ${PROJECT_SOURCE_DIR}/cmake/FuzzDriver.cpp)
      tessivor_settings(TessivorFuzzDriver)
    endif()
    target_link_libraries(${name} PRIVATE TessivorFuzzDriver)
    set(seed)
  endif()
  add_test(NAME ${deliverable}.Fuzz.${name}
           COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/FuzzReplay.sh $<TARGET_FILE:${name}> -runs=${ARG_RUNS} ${seed}
                   ${ARG_CORPUS})
  set_tests_properties(${deliverable}.Fuzz.${name} PROPERTIES TIMEOUT 300)
  if(corpusFixture)
    set_tests_properties(${deliverable}.Fuzz.${name} PROPERTIES FIXTURES_REQUIRED ${corpusFixture})
  endif()
endfunction()

# tessivor_images(TARGET [HEADER file] [BITMAP id=file ...] [ICON id=file ...] [CURSOR id=file ...])
# Compiles image files of the target's folder into it as its module image table (one per
# binary): bitmaps are BMP files, icons and cursors 32-bit BMP files whose alpha marks the
# opaque pixels. An id is a number or a name that HEADER (the module's resource ids) defines.
set(TESSIVOR_IMAGE_EMBEDDER "${CMAKE_CURRENT_LIST_DIR}/EmbedImages.cmake")
function(tessivor_images target)
  cmake_parse_arguments(ARG "" "HEADER" "BITMAP;ICON;CURSOR" ${ARGN})
  set(entries "")
  set(files "")
  foreach(kind BITMAP ICON CURSOR)
    foreach(pair ${ARG_${kind}})
      if(NOT pair MATCHES "^([^=]+)=(.+)$")
        message(FATAL_ERROR "tessivor_images: ${pair} is not id=file")
      endif()
      get_filename_component(file "${CMAKE_MATCH_2}" ABSOLUTE)
      list(APPEND entries "${kind}|${CMAKE_MATCH_1}|${file}")
      list(APPEND files "${file}")
    endforeach()
  endforeach()
  set(header "")
  if(ARG_HEADER)
    get_filename_component(header "${ARG_HEADER}" ABSOLUTE)
  endif()
  set(config "${CMAKE_CURRENT_BINARY_DIR}/${target}_Images.cmake")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_Images.cpp")
  file(WRITE "${config}.new" "set(IMAGE_ENTRIES \"${entries}\")\nset(IMAGE_HEADER \"${header}\")\n")
  file(COPY_FILE "${config}.new" "${config}" ONLY_IF_DIFFERENT)
  add_custom_command(OUTPUT "${output}"
                     COMMAND ${CMAKE_COMMAND} -DCONFIG=${config} -DOUTPUT=${output} -P ${TESSIVOR_IMAGE_EMBEDDER}
                     DEPENDS ${files} ${config} ${TESSIVOR_IMAGE_EMBEDDER}
                     COMMENT "Embedding the images of ${target}" VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()

# tessivor_benchmark(NAME SOURCES ... [LIBS ...]): built with the tree, never run by the tests.
function(tessivor_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tessivor_settings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# The storage card's descriptors (tools/card): its check files with the CRC of every file the
# image lays on the card, the application descriptors and the update marker. They depend on
# every program of the image, so the card is written after them. Called once, before the
# manifests are written.
function(tessivor_storage_card)
  get_property(image_targets GLOBAL PROPERTY TESSIVOR_IMAGE_TARGETS)
  set(card "${CMAKE_BINARY_DIR}/storage-card")
  file(GLOB_RECURSE card_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/image/root/Storage Card/*")
  add_custom_command(OUTPUT "${card}.done"
                     COMMAND make-storage-card "${TESSIVOR_IMAGE_MANIFEST}" "${card}"
                     COMMAND ${CMAKE_COMMAND} -E touch "${card}.done"
                     DEPENDS make-storage-card ${image_targets} "${TESSIVOR_IMAGE_MANIFEST}" ${card_sources}
                     COMMENT "Writing the descriptors of the storage card" VERBATIM)
  add_custom_target(StorageCard ALL DEPENDS "${card}.done")
  set_property(GLOBAL APPEND PROPERTY TESSIVOR_IMAGE_FILES "${card}|.")
  set_property(GLOBAL APPEND PROPERTY TESSIVOR_IMAGE_TARGETS StorageCard)
endfunction()

# Writes the image manifests: one line per staged file or folder, "<host path>|<path below the
# root>". image-manifest.txt is the instrument's image; image-manifest-tests.txt adds the
# programs and modules built for tests. Called once at the end of the top-level CMakeLists.
set(TESSIVOR_IMAGE_MANIFEST "${CMAKE_BINARY_DIR}/image-manifest.txt")
set(TESSIVOR_TEST_IMAGE_MANIFEST "${CMAKE_BINARY_DIR}/image-manifest-tests.txt")
function(tessivor_write_image_manifest)
  get_property(entries GLOBAL PROPERTY TESSIVOR_IMAGE_FILES)
  get_property(test_entries GLOBAL PROPERTY TESSIVOR_TEST_IMAGE_FILES)
  if(EXISTS "${PROJECT_SOURCE_DIR}/image/root")
    list(PREPEND entries "${PROJECT_SOURCE_DIR}/image/root|.")
  endif()
  file(GLOB seeds "${PROJECT_SOURCE_DIR}/image/registry/*.reg")
  foreach(seed ${seeds})
    list(APPEND entries "${seed}|registry:")
  endforeach()
  list(JOIN entries "\n" content)
  file(GENERATE OUTPUT "${TESSIVOR_IMAGE_MANIFEST}" CONTENT "${content}\n")
  list(APPEND entries ${test_entries})
  list(JOIN entries "\n" content)
  file(GENERATE OUTPUT "${TESSIVOR_TEST_IMAGE_MANIFEST}" CONTENT "${content}\n")

  # Every test may stage the whole image: build it before any test executable.
  get_property(image_targets GLOBAL PROPERTY TESSIVOR_IMAGE_TARGETS)
  get_property(test_targets GLOBAL PROPERTY TESSIVOR_TEST_TARGETS)
  if(test_targets)
    add_custom_target(TestImage DEPENDS ${image_targets})
    foreach(test ${test_targets})
      add_dependencies(${test} TestImage)
    endforeach()
  endif()
endfunction()
