# Fails when a test program holds a case that none of its ctest entries runs: the program's cases
# are listed once whole and once through the union of the entries' --gtest_filter patterns.
# Usage: cmake -DPROGRAM=path -DFILTERS="A.*:B.*" -P CheckFiltersCoverProgram.cmake
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE every_case RESULT_VARIABLE listed_all)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_filter=${FILTERS}"
                OUTPUT_VARIABLE filtered RESULT_VARIABLE listed_filtered)
if(NOT listed_all EQUAL 0 OR NOT listed_filtered EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} could not list its cases")
endif()
if(every_case STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} lists no cases")
endif()
if(NOT every_case STREQUAL filtered)
    message(FATAL_ERROR "cases of ${PROGRAM} that no ctest entry runs (add them to a filter):\n"
                        "every case:\n${every_case}\nthe entries run:\n${filtered}")
endif()
