# The destinations grid and the destination editor: logic without Qt, then the windows.
if(TARGET zt_destinations_edit)
    add_executable(test_destinations_edit
        DestinationGridRowsTest.cpp
        DestinationGridLogicTest.cpp
        DestinationEditorLogicTest.cpp
    )
    target_link_libraries(test_destinations_edit PRIVATE zt_destinations_edit zt_test_fakes
                                                         GTest::gtest_main GTest::gmock)
    gtest_discover_tests(test_destinations_edit)
endif()

if(TARGET zt_destinations_ui AND TARGET zt_encoder_mirror)
    add_executable(test_destinations_ui
        TabbedDestinationsTest.cpp
        IndividualDestFormTest.cpp
    )
    target_link_libraries(test_destinations_ui PRIVATE zt_destinations_ui zt_encoder_mirror
                                                       zt_qt_test_main)
    gtest_discover_tests(test_destinations_ui PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()

# The windows in the console against the gateway simulator.
if(TARGET zt_app)
    add_executable(test_destinations_e2e
        DestinationsEndToEndTest.cpp
        ${CMAKE_SOURCE_DIR}/tests/support/GatewaySimulator.cpp
    )
    target_link_libraries(test_destinations_e2e PRIVATE zt_app zt_qt_test_main Qt6::Network)
    target_compile_definitions(test_destinations_e2e PRIVATE
        ZT_PYTHON_EXECUTABLE="${ZT_PYTHON}"
        ZT_SIMULATOR_SCRIPT="${CMAKE_SOURCE_DIR}/sim/zora_sim.py")
    add_test(NAME destinations_e2e COMMAND test_destinations_e2e)
    set_tests_properties(destinations_e2e PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=zoratovix.*.debug=false;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/zoratovix-e2e"
        LABELS e2e
        TIMEOUT 180)
endif()
