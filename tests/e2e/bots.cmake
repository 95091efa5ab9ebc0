# Automated players: games over real sockets on an in-process table at time scale 0,
# with and without trouble, and the --bots seats beside a person.
estatica_add_gtest(test_bots SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_bots.cpp
                   LIBS estatica_soak estatica_app estatica_controller estatica_session)
# The replay record repeats itself run after run: what lets two builds be compared message
# for message (tools/replay/compare.sh).
add_test(NAME replay_record_repeats
         COMMAND bash ${PROJECT_SOURCE_DIR}/tools/replay/compare.sh
                 $<TARGET_FILE:estatica-replay> $<TARGET_FILE:estatica-replay>
                 ${PROJECT_SOURCE_DIR}/data)
set_tests_properties(replay_record_repeats PROPERTIES TIMEOUT 300)
