# VoIP: the rings and the manager with fakes and a fake clock; the windows offscreen; the real
# sockets and sound devices against the simulator and a PulseAudio server of the test's own.
add_executable(test_voip
    ${CMAKE_CURRENT_LIST_DIR}/VoipRingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VoIPManagerTest.cpp
)
target_link_libraries(test_voip PRIVATE zt_audio zt_test_fakes GTest::gtest_main GTest::gmock)
gtest_discover_tests(test_voip)

# The whole console with VoIP on, against the simulator and a PulseAudio server of the test's own.
if(ZT_BUILD_GUI AND TARGET zoratovix)
    get_target_property(zt_voip_app_sources zoratovix SOURCES)
    get_target_property(zt_voip_app_dir zoratovix SOURCE_DIR)
    get_target_property(zt_voip_app_libraries zoratovix LINK_LIBRARIES)
    set(zt_voip_e2e_sources "")
    foreach(source IN LISTS zt_voip_app_sources)
        get_filename_component(name "${source}" NAME)
        if(NOT name STREQUAL "main.cpp")
            if(NOT IS_ABSOLUTE "${source}")
                set(source "${zt_voip_app_dir}/${source}")
            endif()
            list(APPEND zt_voip_e2e_sources "${source}")
        endif()
    endforeach()
    add_executable(test_voip_e2e
        ${CMAKE_CURRENT_LIST_DIR}/VoipEndToEndTest.cpp
        ${CMAKE_SOURCE_DIR}/tests/support/GatewaySimulator.cpp
        ${zt_voip_e2e_sources}
    )
    target_link_libraries(test_voip_e2e PRIVATE ${zt_voip_app_libraries} zt_qt_test_main
                                                Qt6::Network)
    target_compile_definitions(test_voip_e2e PRIVATE
        ZT_PYTHON_EXECUTABLE="${ZT_PYTHON}"
        ZT_SIMULATOR_SCRIPT="${CMAKE_SOURCE_DIR}/sim/zora_sim.py")
    add_test(NAME voip_e2e COMMAND ${CMAKE_CURRENT_LIST_DIR}/with_pulseaudio.sh
                                   $<TARGET_FILE:test_voip_e2e>)
    set_tests_properties(voip_e2e PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=zoratovix.*.debug=false;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/zoratovix-e2e"
        LABELS e2e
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
