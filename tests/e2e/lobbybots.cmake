# Automated players added and removed from the lobby by its first player, over real sockets:
# the refusals, the lobby list, a game in which an added bot plays its turn.
estatica_add_gtest(
  test_lobbybots_sockets
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sockettable.h
          ${CMAKE_CURRENT_LIST_DIR}/test_lobbybots_sockets.cpp
  LIBS estatica_app estatica_controller estatica_session estatica_saves estatica_link
       estatica_rules)
