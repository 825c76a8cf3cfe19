# Firmware update: its steps with fakes, and both roads end to end against the simulator.
if(TARGET zt_firmware)
    add_executable(test_firmware FirmwareUpdateTest.cpp)
    target_link_libraries(test_firmware PRIVATE zt_firmware GTest::gtest_main GTest::gmock)
    gtest_discover_tests(test_firmware)
endif()

if(TARGET zt_app_core AND TARGET zt_firmware_qt)
    add_executable(test_firmware_sim
        FirmwareUpdateSimulatorTest.cpp
    )
    target_link_libraries(test_firmware_sim PRIVATE
        zt_firmware_qt zt_test_scenarios zt_qt_core_test_main Qt6::Network)
    set(firmware_sim_filters "")
    foreach(suite NetworkRoad:FirmwareUpdateAgainstTheSimulator.*
                  NetworkRoadFailures:Cases/NetworkRoadFailure.*
                  SerialRoad:SerialFirmwareUpdateAgainstTheSimulator.*)
        string(REPLACE ":" ";" parts ${suite})
        list(GET parts 0 name)
        list(GET parts 1 filter)
        add_test(NAME firmware_sim.${name} COMMAND test_firmware_sim --gtest_filter=${filter})
        set_tests_properties(firmware_sim.${name} PROPERTIES TIMEOUT 240 LABELS integration)
        string(APPEND firmware_sim_filters ":${filter}")
    endforeach()
    add_test(NAME firmware_sim.EveryCaseInAnEntry
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:test_firmware_sim>
                     -DFILTERS=${firmware_sim_filters}
                     -P ${CMAKE_SOURCE_DIR}/tests/CheckFiltersCoverProgram.cmake)
endif()

if(TARGET zt_firmware_ui)
    add_executable(test_firmware_ui FirmwareWindowsTest.cpp)
    target_link_libraries(test_firmware_ui PRIVATE zt_firmware_ui zt_link zt_qt_test_main)
    gtest_discover_tests(test_firmware_ui PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
