# Games played end to end on a headless table at time scale 0.
estatica_add_gtest(test_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_game_road.cpp
                   LIBS estatica_rules estatica_state)
target_include_directories(test_game PRIVATE ${PROJECT_SOURCE_DIR}/tests/rules)
