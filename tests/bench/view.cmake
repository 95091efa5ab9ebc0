# Board view benchmark: frame pacing of the busiest scene, under an X server
# (xvfb-run -a -s "-screen 0 1920x1080x24" bench_view). Not run by the tests:
# it takes a few seconds of wall time and needs a display.
add_executable(bench_view ${CMAKE_CURRENT_LIST_DIR}/bench_view.cpp)
target_link_libraries(bench_view PRIVATE estatica_viewsetup estatica_view estatica_link
                      estatica_controller benchmark::benchmark
                      Qt6::Gui Qt6::Quick estatica_options)
target_include_directories(bench_view PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
