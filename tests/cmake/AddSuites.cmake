# Run after a test program is built: lists its tests that pass FILTER (a GoogleTest filter) and
# writes CTEST_FILE, which adds one ctest test per suite of them, run in one process with
# EXTRA_ARGS, labelled LABEL and with ENVIRONMENT_VALUE as its environment. A unit test takes
# a tenth of a second of its own to start (the sanitizers, Qt); a suite shares that.
#   cmake -D TEST_EXECUTABLE=... -D TEST_DIR=... -D FILTER=... -D LABEL=... -D EXTRA_ARGS=...
#         -D ENVIRONMENT_VALUE=... -D CTEST_FILE=... -P AddSuites.cmake
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_filter=${FILTER}" ${EXTRA_ARGS}
    WORKING_DIRECTORY "${TEST_DIR}" TIMEOUT 60 RESULT_VARIABLE result OUTPUT_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
endif()
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" output "${output}")
set(suites "")
foreach(line IN LISTS output)
    # A suite's line starts in the first column and ends in "." (with "  # TypeParam = ..." after
    # it for a typed suite); its tests' lines are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
endforeach()
set(script "")
foreach(suite IN LISTS suites)
    # Within the suite, the tests FILTER leaves: its negative part applies to the suite too.
    set(filter "${suite}.*")
    if(FILTER MATCHES "-(.*)$")
        string(APPEND filter "-${CMAKE_MATCH_1}")
    endif()
    string(APPEND script "add_test([=[${suite}]=] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==]")
    foreach(arg IN LISTS EXTRA_ARGS)
        string(APPEND script " [==[${arg}]==]")
    endforeach()
    string(APPEND script ")\nset_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY [==[${TEST_DIR}]==]"
        " LABELS ${LABEL} ENVIRONMENT [==[${ENVIRONMENT_VALUE}]==])\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
