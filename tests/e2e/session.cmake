# Returning controllers, the game menu and saved games on an in-process table with
# controllers over real sockets.
estatica_add_gtest(test_session_sockets SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_session_sockets.cpp
                   LIBS estatica_app estatica_controller estatica_session estatica_dealings)
