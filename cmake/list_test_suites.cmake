# Run after a test program is linked (cmake -P): lists its tests and writes the CTest file that
# registers them, one entry per test suite, or per test for the suites that EACH_TEST matches.
#   TEST_EXECUTABLE, WORKING_DIRECTORY, OUTPUT: the program, where it runs, the file to write
#   EACH_TEST: a regular expression of suites whose tests are entries of their own
#   SERIAL: a regular expression of suites that run alone (RUN_SERIAL)
#   TIMEOUT: seconds an entry may take; TIMEOUTS: "suite=seconds,..." for the slow ones
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}")
endif()

string(REPLACE "," ";" TIMEOUTS "${TIMEOUTS}")
foreach(pair IN LISTS TIMEOUTS)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 seconds)
  set("timeout_of_${name}" ${seconds})
endforeach()

set(script "")
set(suite "")
macro(add_entry name filter)
  set(entry_timeout ${TIMEOUT})
  if(DEFINED "timeout_of_${suite}")
    set(entry_timeout ${timeout_of_${suite}})
  endif()
  string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
  # A filter that selects nothing passes in gtest: here it fails.
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
                       " TIMEOUT ${entry_timeout} FAIL_REGULAR_EXPRESSION [==[ 0 tests from 0 test suites ran]==]")
  if(NOT SERIAL STREQUAL "" AND suite MATCHES "^(${SERIAL})$")
    string(APPEND script " RUN_SERIAL TRUE")
  endif()
  string(APPEND script ")\n")
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A test's parameter or type follows its name as a comment.
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^(${EACH_TEST})$")
      add_entry("${suite}" "${suite}.*")
    endif()
  elseif(line MATCHES "^  ([^ ]+)$")
    # The test's name before the suite is matched: a match sets CMAKE_MATCH_1 again.
    set(test "${CMAKE_MATCH_1}")
    if(NOT suite STREQUAL "" AND suite MATCHES "^(${EACH_TEST})$")
      add_entry("${suite}.${test}" "${suite}.${test}")
    endif()
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
