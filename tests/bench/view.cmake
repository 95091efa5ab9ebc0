# Board view benchmark: frame pacing of the busiest scene, under an X server
# (xvfb-run -a -s "-screen 0 1920x1080x24" bench_view), beside a bare window.
add_executable(bench_view ${CMAKE_CURRENT_LIST_DIR}/bench_view.cpp)
target_link_libraries(bench_view PRIVATE estatica_app estatica_viewsetup estatica_view estatica_link
                      estatica_controller benchmark::benchmark
                      Qt6::Gui Qt6::Quick estatica_options)
target_include_directories(bench_view PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
# One short run with the tests, so that the benchmark keeps working (no figure is
# checked); the window in its name keeps it out of the sanitizer run.
add_test(NAME bench_view_window_smoke COMMAND bench_view)
set_tests_properties(bench_view_window_smoke PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
