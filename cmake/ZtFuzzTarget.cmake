# A libFuzzer target and the replay of its committed corpus:
#
#   zt_add_fuzz_target(<name> SOURCES <fuzz target sources...> LIBRARIES <libs...>)
#
# In the fuzz build (ZT_FUZZ, clang) it adds the executable fuzz_<name>. In the normal build with
# tests it compiles the same sources without instrumentation, with a main() that hands them every
# file of fuzz/corpus/<name>, as the test fuzz_replay.<name>: an input that once broke something
# fails ctest if it breaks again.
function(zt_add_fuzz_target name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES")
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "zt_add_fuzz_target(${name}): SOURCES missing")
    endif()
    if(ZT_FUZZ)
        add_executable(fuzz_${name} ${ARG_SOURCES})
        target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBRARIES})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    elseif(ZT_BUILD_TESTS)
        add_executable(replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/FuzzReplayMain.cpp ${ARG_SOURCES})
        target_link_libraries(replay_${name} PRIVATE ${ARG_LIBRARIES})
        add_test(NAME fuzz_replay.${name} COMMAND replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
        set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS fuzz_replay TIMEOUT 300)
    endif()
endfunction()
