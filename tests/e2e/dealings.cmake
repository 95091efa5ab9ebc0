# The dealings end to end: a headless table at time scale 0 with controllers over
# real sockets buying, renting, bidding and trading.
estatica_add_gtest(test_dealings_sockets
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/sockettable.h
                           ${CMAKE_CURRENT_LIST_DIR}/test_dealings_sockets.cpp
                   LIBS estatica_app estatica_controller estatica_dealings estatica_rules)
