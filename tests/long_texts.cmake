# Builds the launcher a second time with every text a player sees made long
# (tests/long-texts.inc) and runs its unit, window and end-to-end tests against that build (the
# repair's unprivileged cases too, whose boxes carry the texts):
# no buffer, layout or expectation may depend on a text's length. The unit tests leave out
# the hex pins of the launcher's own texts; the end-to-end tests run in the 32-bit prefix
# only, with the size budget left out (it is the budget of the launcher's own texts).

set(dir ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${dir} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
                        -DLAUNCHER_TEXTS=${SOURCE_DIR}/tests/long-texts.inc -DLAUNCHER_SCRATCH_ROOT=${SCRATCH_ROOT}
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the long-texts build failed:\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir} -j2
                        --target unit_tests window_tests window_without_picture_tests e2e_tests
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building with the long texts failed:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${dir} --output-on-failure
                        -R "^(unit|window|window_without_picture|e2e|repair_unprivileged)$"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "tests failed with the long texts")
endif()
