# Start-up: first frame of the table's window against a bare Qt Quick window.
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE estatica_app Qt6::Gui Qt6::Qml Qt6::Quick
                      estatica_options)
# One run so that the benchmark keeps working; it opens windows (an X server), so its
# name keeps it out of the sanitizer run. Figures are read by hand.
add_test(NAME bench_startup_window_smoke COMMAND bench_startup --runs 1)
set_tests_properties(bench_startup_window_smoke PROPERTIES TIMEOUT 180
                     ENVIRONMENT "ESTATICA_DATA_DIR=${PROJECT_SOURCE_DIR}/data")
