# Replays a libFuzzer target's committed corpus as an ordinary test in the normal build: the
# target's source is compiled without instrumentation, with a main() that hands it every file of
# the corpus, so an input that once broke something fails ctest if it breaks again.
#
#   zt_add_fuzz_replay(<name> <corpus dir> SOURCES <fuzz target sources...> [LIBRARIES <libs...>])
#
# adds the executable replay_<name> and the test fuzz_replay.<name>. Nothing happens in the fuzz
# build itself or without tests.
function(zt_add_fuzz_replay name corpus)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "SOURCES;LIBRARIES")
    if(ZT_FUZZ OR NOT ZT_BUILD_TESTS)
        return()
    endif()
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "zt_add_fuzz_replay(${name}): SOURCES missing")
    endif()
    add_executable(replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/FuzzReplayMain.cpp ${ARG_SOURCES})
    target_link_libraries(replay_${name} PRIVATE ${ARG_LIBRARIES})
    add_test(NAME fuzz_replay.${name} COMMAND replay_${name} ${corpus})
    set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS fuzz_replay TIMEOUT 300)
endfunction()
