# Games played end to end on a headless table at time scale 0: in-process on the
# headless presentation, and on an in-process table with controllers over real sockets.
estatica_add_gtest(test_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_game_road.cpp
                   LIBS estatica_rules estatica_state)
target_include_directories(test_game PRIVATE ${PROJECT_SOURCE_DIR}/tests/rules)
estatica_add_gtest(test_game_sockets SOURCES ${CMAKE_CURRENT_LIST_DIR}/sockettable.h
                                              ${CMAKE_CURRENT_LIST_DIR}/test_game_sockets.cpp
                                              ${CMAKE_CURRENT_LIST_DIR}/test_houserules_sockets.cpp
                                              ${CMAKE_CURRENT_LIST_DIR}/test_autosave_sockets.cpp
                   LIBS estatica_app estatica_controller estatica_rules estatica_session)
