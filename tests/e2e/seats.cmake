# Seats against a hostile controller on loopback: an identifier nobody else
# learns, a gone or loaded seat that waits for its own controller.
estatica_add_gtest(test_seats_sockets SOURCES ${CMAKE_CURRENT_LIST_DIR}/sockettable.h
                                               ${CMAKE_CURRENT_LIST_DIR}/test_seats_sockets.cpp
                   LIBS estatica_app estatica_controller)
