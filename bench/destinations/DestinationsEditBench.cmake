# The destinations grid: one tab redrawn from the mirror after a full report (offscreen).
if(ZT_BUILD_GUI AND TARGET zt_destinations_ui AND TARGET zt_encoder_mirror)
    find_package(benchmark REQUIRED)
    set(ZT_GRID_FULL_REPORT ${CMAKE_CURRENT_BINARY_DIR}/full_report.txt)
    add_custom_command(
        OUTPUT ${ZT_GRID_FULL_REPORT}
        COMMAND ${ZT_PYTHON} ${CMAKE_SOURCE_DIR}/tests/fixtures/make_full_report.py
                ${ZT_GRID_FULL_REPORT}
        DEPENDS ${CMAKE_SOURCE_DIR}/tests/fixtures/make_full_report.py
        COMMENT "Generating the full-report fixture for the destinations grid benchmark"
        VERBATIM)
    add_custom_target(bench_destinations_grid_fixture DEPENDS ${ZT_GRID_FULL_REPORT})

    add_executable(bench_destinations_grid bench_destinations_grid.cpp)
    add_dependencies(bench_destinations_grid bench_destinations_grid_fixture)
    target_compile_definitions(bench_destinations_grid PRIVATE
        ZT_FULL_REPORT_PATH="${ZT_GRID_FULL_REPORT}")
    target_link_libraries(bench_destinations_grid PRIVATE zt_destinations_ui zt_encoder_mirror
                                                          benchmark::benchmark)
endif()
