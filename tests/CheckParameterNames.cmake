# Lists the tests of each GoogleTest program and fails when a table row's parameter is shown as
# raw bytes ("40-byte object <10-F9 ...>"): such a row cannot be told apart in a failure report.
# PROGRAMS: the programs, separated by "|".
string(REPLACE "|" ";" programs "${PROGRAMS}")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(unreadable "")
foreach(program IN LISTS programs)
    execute_process(COMMAND "${program}" --gtest_list_tests
                    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                    TIMEOUT 60)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${program} --gtest_list_tests failed (${result}):\n${errors}")
    endif()
    string(REPLACE "\n" ";" lines "${listing}")
    set(suite "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[^ ]")
            set(suite "${line}")
        elseif(line MATCHES "-byte object <")
            string(STRIP "${line}" line)
            string(APPEND unreadable "  ${program}: ${suite}${line}\n")
        endif()
    endforeach()
endforeach()
if(unreadable)
    message(FATAL_ERROR "Parameters without a PrintTo or a name generator:\n${unreadable}")
endif()
