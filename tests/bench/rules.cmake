# Rules engine benchmark: cost per handled message, and whole headless games.
add_executable(bench_rules ${CMAKE_CURRENT_LIST_DIR}/bench_rules.cpp)
target_include_directories(bench_rules PRIVATE ${PROJECT_SOURCE_DIR}/tests/rules)
target_link_libraries(bench_rules PRIVATE estatica_rules estatica_state estatica_testsupport
                      estatica_benchmain Qt6::Core estatica_options)
target_compile_definitions(bench_rules PRIVATE
  ESTATICA_DATA_DIR_DEFAULT="${PROJECT_SOURCE_DIR}/data")
# Runs once briefly with the tests, so the benchmark keeps working.
add_test(NAME bench_rules_smoke COMMAND bench_rules --benchmark_min_time=0.01)
set_tests_properties(bench_rules_smoke PROPERTIES TIMEOUT 120
                     ENVIRONMENT "ESTATICA_DATA_DIR=${PROJECT_SOURCE_DIR}/data")
