# Automated players: games over real sockets on an in-process table at time scale 0,
# with and without trouble, and the --bots seats beside a person.
estatica_add_gtest(test_bots SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_bots.cpp
                   LIBS estatica_soak estatica_app estatica_controller)
