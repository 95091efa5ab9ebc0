# The phone page's tap: send to answer through the table against a bare WebSocket
# echo, in Debian's chromium (node tests/phone/bench/tap.bench.mjs [--rounds N]).
# One short run with the tests, so that the benchmark keeps working (no figure is
# checked); alone, like the page's browser tests.
if(ESTATICA_NODE)
  add_test(NAME bench_tap_smoke
           COMMAND ${ESTATICA_NODE} ${PROJECT_SOURCE_DIR}/tests/phone/bench/tap.bench.mjs
                   --rounds 2)
  set_tests_properties(bench_tap_smoke PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE ENVIRONMENT
    "ESTATICA_BIN=$<TARGET_FILE:estatica>;ESTATICA_DATA_DIR=${PROJECT_SOURCE_DIR}/data")
endif()
