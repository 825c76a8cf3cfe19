# Helpers the tests and the benchmarks share, compiled once for all of them: the gateway simulator
# as a child process with its control port, and the console core wired for scenarios on it.
#
#   zt_add_test_support_libraries()   (after the source folders, before tests/ and bench/)
function(zt_add_test_support_libraries)
    if(NOT ZT_BUILD_GUI)
        return()
    endif()
    add_library(zt_test_gateway_simulator STATIC
        ${CMAKE_SOURCE_DIR}/tests/support/GatewaySimulator.cpp)
    target_include_directories(zt_test_gateway_simulator PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(zt_test_gateway_simulator PUBLIC Qt6::Core Qt6::Network)
    target_compile_definitions(zt_test_gateway_simulator PRIVATE
        ZT_PYTHON_EXECUTABLE="${ZT_PYTHON}"
        ZT_SIMULATOR_SCRIPT="${CMAKE_SOURCE_DIR}/sim/zora_sim.py")
    if(TARGET zt_app_core)
        add_library(zt_test_console_core STATIC ${CMAKE_SOURCE_DIR}/tests/integration/ConsoleCore.cpp)
        target_link_libraries(zt_test_console_core PUBLIC zt_app_core zt_test_gateway_simulator)
    endif()
endfunction()
