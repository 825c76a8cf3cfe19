# The destinations grid and the destination editor: the Qt-free logic, and their windows.
add_library(zt_destinations_edit STATIC
    DestinationGridRows.cpp
    DestinationGridLogic.cpp
    DestinationEditorLogic.cpp
)
target_include_directories(zt_destinations_edit PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(zt_destinations_edit PUBLIC zt_edit_filters zt_encoder zir345)

# The windows (ui/), named in this file so the folder needs no CMakeLists.txt of its own.
if(ZT_BUILD_GUI AND TARGET zt_mirror)
    add_library(zt_destinations_ui STATIC
        ui/DestinationGridModel.cpp
        ui/DestinationGridView.cpp
        ui/TabbedDestinations.cpp
        ui/IndividualDestForm.cpp
        ui/NewPageForm.cpp
    )
    target_link_libraries(zt_destinations_ui PUBLIC zt_destinations_edit zt_access_logic zt_mirror
                                                    zt_ui_widgets Qt6::Widgets)
endif()
