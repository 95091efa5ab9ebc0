# Onlookers over real sockets: no seat, no game title, the whole game on request, the
# connection limits.
estatica_add_gtest(
  test_watch_sockets
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sockettable.h ${CMAKE_CURRENT_LIST_DIR}/test_watch_sockets.cpp
  LIBS estatica_app estatica_controller estatica_link)
