# Read by CTest before it runs (a TEST_INCLUDE_FILES script of the test executable's folder).
# Lists the cases of one test executable and declares them as CTest tests: the cases run in
# shards of SHARD_SIZE cases, one process per shard (a fixture that every case of the shard
# requires), and each case is a test of its own that reports its outcome in that run. Cases
# that match an ISOLATE pattern keep a process of their own.
# Set by the caller: EXE DELIVERABLE RESULTS SHARD_SIZE ISOLATE RUNNER TIMEOUT WORKDIR TESTS_SCRIPT
# SETTINGS_SCRIPT

if(NOT EXISTS "${EXE}")
  add_test("${DELIVERABLE}.NOT_BUILT" "${EXE}")
  return()
endif()

# The list is made again when the executable, its shard settings (this file's caller) or this
# script changed since.
if(NOT EXISTS "${TESTS_SCRIPT}" OR "${EXE}" IS_NEWER_THAN "${TESTS_SCRIPT}"
   OR "${SETTINGS_SCRIPT}" IS_NEWER_THAN "${TESTS_SCRIPT}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${TESTS_SCRIPT}")
  execute_process(COMMAND "${EXE}" --gtest_list_tests
                  WORKING_DIRECTORY "${WORKDIR}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
                  TIMEOUT 120)
  if(NOT status EQUAL 0)
    add_test("${DELIVERABLE}.LIST_FAILED" "${EXE}" --gtest_list_tests)
    return()
  endif()

  # "Suite." lines open a suite, indented lines are its cases; "#" starts a comment.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(cases)
  set(suite)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(REGEX MATCH "^[ ]+" indent "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(indent)
      list(APPEND cases "${suite}${line}")
    else()
      set(suite "${line}")
    endif()
  endforeach()

  set(script "")
  set(shard 0)
  set(in_shard 0)
  set(members "")
  set(filter "")
  macro(close_shard)
    if(in_shard GREATER 0)
      set(name "${DELIVERABLE}.Shard${shard}")
      set(folder "${RESULTS}/shard${shard}")
      string(APPEND script "add_test([=[${name}]=] \"${RUNNER}\" run \"${folder}\" \"${EXE}\" [=[--gtest_filter=${filter}]=])\n")
      string(APPEND script "set_tests_properties([=[${name}]=] PROPERTIES FIXTURES_SETUP [=[${name}]=] TIMEOUT ${TIMEOUT} WORKING_DIRECTORY \"${WORKDIR}\")\n")
      foreach(member IN LISTS members)
        set(test "${DELIVERABLE}.${member}")
        # The case's result files as TestMain.cpp names them: "%" as "%25", "/" as "%2F".
        string(REPLACE "%" "%25" file "${member}")
        string(REPLACE "/" "%2F" file "${file}")
        string(APPEND script "add_test([=[${test}]=] \"${RUNNER}\" check \"${folder}\" [=[${file}]=] [=[${member}]=] \"${EXE}\")\n")
        string(APPEND script "set_tests_properties([=[${test}]=] PROPERTIES FIXTURES_REQUIRED [=[${name}]=] SKIP_RETURN_CODE 77 TIMEOUT ${TIMEOUT} WORKING_DIRECTORY \"${WORKDIR}\")\n")
      endforeach()
      math(EXPR shard "${shard} + 1")
      set(in_shard 0)
      set(members "")
      set(filter "")
    endif()
  endmacro()

  foreach(case IN LISTS cases)
    set(alone FALSE)
    foreach(pattern IN LISTS ISOLATE)
      if(case MATCHES "${pattern}")
        set(alone TRUE)
      endif()
    endforeach()
    if(case MATCHES "(^|\\.)DISABLED_")
      continue()
    endif()
    if(alone)
      set(test "${DELIVERABLE}.${case}")
      string(APPEND script "add_test([=[${test}]=] \"${EXE}\" [=[--gtest_filter=${case}]=])\n")
      string(APPEND script "set_tests_properties([=[${test}]=] PROPERTIES TIMEOUT ${TIMEOUT} WORKING_DIRECTORY \"${WORKDIR}\")\n")
      continue()
    endif()
    list(APPEND members "${case}")
    if(filter STREQUAL "")
      set(filter "${case}")
    else()
      string(APPEND filter ":${case}")
    endif()
    math(EXPR in_shard "${in_shard} + 1")
    if(in_shard GREATER_EQUAL SHARD_SIZE)
      close_shard()
    endif()
  endforeach()
  close_shard()
  file(WRITE "${TESTS_SCRIPT}" "${script}")
endif()

include("${TESTS_SCRIPT}")
