# Start-up and shutdown of the built program, run as a separate process.
estatica_add_gtest(test_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_startup.cpp
                   LIBS Qt6::Core Qt6::Network estatica_controller)
target_compile_definitions(test_startup PRIVATE ESTATICA_BINARY="$<TARGET_FILE:estatica>"
                           ESTATICA_CONTROLLER_BINARY="$<TARGET_FILE:estatica-controller>")
add_dependencies(test_startup estatica estatica-controller)
