# The idle table: CPU of the windowed table on its splash screen against a bare
# Qt Quick window, under an X server
# (xvfb-run -a -s "-screen 0 1920x1080x24" bench_splash [--seconds S]).
add_executable(bench_splash ${CMAKE_CURRENT_LIST_DIR}/bench_splash.cpp)
target_link_libraries(bench_splash PRIVATE estatica_app estatica_viewsetup estatica_view
                      benchmark::benchmark Qt6::Gui Qt6::Quick estatica_options)
# One short run with the tests, so that the benchmark keeps working (no figure is
# checked); the window in its name keeps it out of the sanitizer run.
add_test(NAME bench_splash_window_smoke COMMAND bench_splash --seconds 0.3)
set_tests_properties(bench_splash_window_smoke PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
