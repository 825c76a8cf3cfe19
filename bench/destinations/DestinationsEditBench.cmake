# The destinations grid: one tab redrawn from the mirror after a full report (offscreen).
if(ZT_BUILD_GUI AND TARGET zt_destinations_ui AND TARGET zt_encoder_mirror)
    zt_add_report_benchmark(bench_destinations_grid bench_destinations_grid.cpp)
    target_link_libraries(bench_destinations_grid PRIVATE zt_destinations_ui zt_encoder_mirror)
endif()
