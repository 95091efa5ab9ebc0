# Reply latency through the table's link against a bare WebSocket echo.
add_executable(bench_link ${CMAKE_CURRENT_LIST_DIR}/bench_link.cpp)
target_link_libraries(bench_link PRIVATE estatica_link estatica_controller estatica_rules
                      estatica_benchmain Qt6::WebSockets estatica_options)
# One short run so that the benchmark keeps working; its figures are read by hand.
add_test(NAME bench_link_smoke COMMAND bench_link --benchmark_min_time=0.01)
set_tests_properties(bench_link_smoke PROPERTIES TIMEOUT 120)
target_include_directories(bench_link PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
