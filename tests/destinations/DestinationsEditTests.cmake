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
