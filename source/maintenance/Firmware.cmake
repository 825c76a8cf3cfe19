# Firmware update: the steps behind the connection manager's states 9 to 20 (plain C++, no Qt),
# the serial port lent to the YMODEM sender, and the synchronizer and progress windows.
if(TARGET zt_link AND TARGET zt_transfer)
    find_package(ZLIB REQUIRED)
    add_library(zt_firmware STATIC FirmwareUpdate.cpp LegacyImageHeader.cpp)
    target_include_directories(zt_firmware PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(zt_firmware PUBLIC zt_link zt_transfer PRIVATE ZLIB::ZLIB)
endif()

if(ZT_BUILD_GUI AND TARGET zt_firmware AND TARGET zt_link_qt AND TARGET zt_transfer_qt)
    add_library(zt_firmware_qt STATIC qt/QtFirmwareSerialLine.cpp)
    target_link_libraries(zt_firmware_qt PUBLIC zt_firmware zt_link_qt zt_transfer_qt)

    add_library(zt_firmware_ui STATIC
        ui/SynchronizerForm.cpp
        ui/FirmwareUpdateProgressForm.cpp
        ui/FirmwareDialogsQt.cpp
    )
    target_link_libraries(zt_firmware_ui PUBLIC zt_firmware Qt6::Widgets PRIVATE zt_ui_widgets)
endif()
