# Start-up and shutdown of the built program, run as a separate process.
estatica_add_gtest(test_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_startup.cpp
                   LIBS Qt6::Core Qt6::Network estatica_controller)
target_compile_definitions(test_startup PRIVATE ESTATICA_BINARY="$<TARGET_FILE:estatica>"
                           ESTATICA_CONTROLLER_BINARY="$<TARGET_FILE:estatica-controller>")
add_dependencies(test_startup estatica estatica-controller)
# The autosave across a table killed mid-turn and started anew (the built program).
estatica_add_gtest(test_autosave_kill SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_autosave_kill.cpp
                   LIBS Qt6::Core Qt6::Network estatica_controller estatica_saves)
target_compile_definitions(test_autosave_kill PRIVATE ESTATICA_BINARY="$<TARGET_FILE:estatica>")
add_dependencies(test_autosave_kill estatica)
