# VoIP: the manager and its rings (plain C++), the UDP and sound adaptors, and the two windows.
add_library(zt_audio STATIC
    ${CMAKE_CURRENT_LIST_DIR}/CaptureRing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlaybackRing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VoIPManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VoipAudioFormat.cpp
)
target_include_directories(zt_audio PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(zt_audio PUBLIC zt_encoder zt_settings)

if(ZT_BUILD_GUI)
    add_library(zt_audio_qt STATIC
        ${CMAKE_CURRENT_LIST_DIR}/qt/QtVoipSocket.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qt/QtVoipSound.cpp
    )
    target_link_libraries(zt_audio_qt PUBLIC zt_audio Qt6::Core Qt6::Multimedia)

    if(TARGET zt_mirror)
        add_library(zt_audio_ui STATIC
            ${CMAKE_CURRENT_LIST_DIR}/ui/VoIPForm.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ui/VoIPRoutingForm.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ui/Ipv4AddressEdit.cpp
        )
        target_link_libraries(zt_audio_ui PUBLIC zt_audio zt_mirror Qt6::Widgets
                                          PRIVATE zt_ui_widgets)
    endif()
endif()
