# Writes CTEST_FILE with one ctest test per test suite of TEST_EXECUTABLE: each runs the suite's tests in one
# process ("--gtest_filter=Suite.*"), so a suite pays the start of the sanitizer build once and its tests may share
# a run of the engine (a suite-level fixture). Run after each build of the test executable:
#   cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D WORKING_DIRECTORY=... -D TIMEOUT=... [-D ENVIRONMENT=...]
#         -P gtest_suites.cmake
# ENVIRONMENT is a list of NAME=VALUE set for every suite.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${rc}):\n${listing}")
endif()

# The listing names each suite on a line of its own, "Suite." (a typed suite adds "  # TypeParam = ..."), and its
# tests below it, indented.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(environment "")
if(ENVIRONMENT)
  set(environment " ENVIRONMENT [==[${ENVIRONMENT}]==]")
endif()
set(script "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
           "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
           "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] "
           "TIMEOUT ${TIMEOUT}${environment})\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests named no test suite:\n${listing}")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
