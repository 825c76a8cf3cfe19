# VoIP: the rings and the manager with fakes and a fake clock; the windows offscreen; the real
# sockets and sound devices against the simulator and a PulseAudio server of the test's own.
add_executable(test_voip
    ${CMAKE_CURRENT_LIST_DIR}/VoipRingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VoIPManagerTest.cpp
)
target_link_libraries(test_voip PRIVATE zt_audio zt_test_fakes GTest::gtest_main GTest::gmock)
gtest_discover_tests(test_voip)
