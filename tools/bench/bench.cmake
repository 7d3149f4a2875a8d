# The benchmark's programs (run by tools/bench.sh, never by ctest; built in every build so they
# keep up with the launcher): the floor programs that the launcher is measured against, and the
# driver that starts, repaints, clicks and times them all.

# Built exactly as the launcher is, with its resources, so they differ only in what their code does.
add_executable(floor WIN32 ${CMAKE_CURRENT_LIST_DIR}/floor.cpp $<TARGET_OBJECTS:launcher_resources>)
target_compile_options(floor PRIVATE -Wall -Wextra ${PRODUCT_FLAGS} ${REPRODUCIBLE_FLAGS} ${GBK_FLAGS})
target_link_libraries(floor PRIVATE ole32 gdi32 user32 kernel32)
target_link_options(floor PRIVATE ${PRODUCT_LINK})

add_executable(bench_driver ${CMAKE_CURRENT_LIST_DIR}/bench_driver.cpp)
target_compile_options(bench_driver PRIVATE -Wall -Wextra -O2)
target_link_options(bench_driver PRIVATE -static)
add_dependencies(bench_driver launcher game_stub engine_stub floor)
