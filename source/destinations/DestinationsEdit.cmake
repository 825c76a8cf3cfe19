# The destinations grid and the destination editor: the Qt-free logic, and their windows.
add_library(zt_destinations_edit STATIC
    DestinationGridRows.cpp
    DestinationGridLogic.cpp
    DestinationEditorLogic.cpp
)
target_include_directories(zt_destinations_edit PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(zt_destinations_edit PUBLIC zt_encoder zir345)
