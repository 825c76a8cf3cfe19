# VoIP: the rings and the manager with fakes and a fake clock; the windows offscreen; the real
# sockets and sound devices against the simulator and a PulseAudio server of the test's own.
add_executable(test_voip
    ${CMAKE_CURRENT_LIST_DIR}/VoipRingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VoIPManagerTest.cpp
)
target_link_libraries(test_voip PRIVATE zt_audio zt_test_fakes GTest::gtest_main GTest::gmock)
gtest_discover_tests(test_voip)

# The whole console with VoIP on, against the simulator and a PulseAudio server of the test's own.
if(TARGET zt_app)
    zt_add_console_test(voip_e2e test_voip_e2e
                        SOURCES ${CMAKE_CURRENT_LIST_DIR}/VoipEndToEndTest.cpp
                        WRAPPER ${CMAKE_CURRENT_LIST_DIR}/with_pulseaudio.sh
                        SKIP_REGULAR_EXPRESSION "no sound server for the real audio path"
                        TIMEOUT 180)
endif()

# The UDP socket over loopback.
if(ZT_BUILD_GUI)
    add_executable(test_voip_socket ${CMAKE_CURRENT_LIST_DIR}/VoipSocketTest.cpp)
    target_link_libraries(test_voip_socket PRIVATE zt_audio_qt zt_qt_core_test_main Qt6::Network)
    gtest_discover_tests(test_voip_socket)
endif()

if(ZT_BUILD_GUI AND TARGET zt_audio_ui)
    add_executable(test_voip_ui ${CMAKE_CURRENT_LIST_DIR}/VoipWindowsTest.cpp)
    target_link_libraries(test_voip_ui PRIVATE zt_audio_ui zt_qt_test_main)
    gtest_discover_tests(test_voip_ui PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
