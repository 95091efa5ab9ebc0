# Stand-ins for absent players over real sockets: the turn, the debt and the auction that
# wait for them, the seat kept for its owner, a save that names him.
estatica_add_gtest(
  test_standin_sockets
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sockettable.h ${CMAKE_CURRENT_LIST_DIR}/test_standin_sockets.cpp
  LIBS estatica_app estatica_controller estatica_session estatica_saves estatica_link
       estatica_rules)
