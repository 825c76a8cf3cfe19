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
    zt_add_console_test(destinations_e2e test_destinations_e2e
                        SOURCES ${CMAKE_CURRENT_LIST_DIR}/DestinationsEndToEndTest.cpp
                        TIMEOUT 180)
endif()
