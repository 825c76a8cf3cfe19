# A test program that runs the whole console as the executable wires it (everything but main())
# against the gateway simulator, on the offscreen platform, as the ctest entry <test> (label e2e):
#
#   zt_add_console_test(<test> <program> SOURCES <test sources...>
#                       [TIMEOUT <seconds>] [WRAPPER <script>] [SKIP_REGULAR_EXPRESSION <regex>])
#
# WRAPPER runs the program through a script (a sound server of the test's own, say). No session
# bus: a remembered password stays in memory and nothing reaches a desktop keyring.
function(zt_add_console_test test program)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "" "TIMEOUT;WRAPPER;SKIP_REGULAR_EXPRESSION" "SOURCES")
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "zt_add_console_test(${test}): SOURCES missing")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${program} ${ARG_SOURCES})
    target_link_libraries(${program} PRIVATE zt_app zt_version zt_destinations_csv zt_qt_test_main
                                             zt_test_gateway_simulator Qt6::Network)
    add_test(NAME ${test} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${program}>)
    set_tests_properties(${test} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=zoratovix.*.debug=false;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/zoratovix-e2e"
        LABELS e2e
        TIMEOUT ${ARG_TIMEOUT})
    if(ARG_SKIP_REGULAR_EXPRESSION)
        set_tests_properties(${test} PROPERTIES
            SKIP_REGULAR_EXPRESSION "${ARG_SKIP_REGULAR_EXPRESSION}")
    endif()
endfunction()
