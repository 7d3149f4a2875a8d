# Builds the launcher a second time as a maintainer's own release: every text a player sees
# made long and another release's facts (tests/long-texts.inc), and artwork of its own folder,
# where the picture is a finished one, made from another image as docs/maintainers.md shows,
# and the icon is still the generator's. Runs its unit, window and end-to-end tests against
# that build (the repair's unprivileged cases too, whose boxes carry the texts), and its
# artwork tests: no buffer, layout or expectation may depend on a text's length, the program's
# version block and picture are the release's, and a finished picture keeps the suite green.
# The unit tests leave out the hex pins of the launcher's own texts; the end-to-end tests run
# in the 32-bit prefix only, with the size budget left out (it is the budget of the launcher's
# own texts).

set(dir ${WORK_DIR})
set(artwork ${WORK_DIR}-artwork)
file(REMOVE_RECURSE ${artwork})
file(MAKE_DIRECTORY ${artwork})
file(COPY ${SOURCE_DIR}/assets/launcher.ico ${SOURCE_DIR}/assets/generated.sha256 DESTINATION ${artwork})
execute_process(COMMAND ${CONVERT} logo: -alpha off -resize 640x480! -type TrueColor
                        -units PixelsPerCentimeter -density 37.801 BMP3:${artwork}/background.bmp
                ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "making the finished picture failed:\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${dir} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
                        -DLAUNCHER_TEXTS=${SOURCE_DIR}/tests/long-texts.inc -DLAUNCHER_ASSETS=${artwork}
                        -DLAUNCHER_SCRATCH_ROOT=${SCRATCH_ROOT}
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
                        -R "^(unit|window|window_without_picture|e2e|repair_unprivileged|assets_format|assets_reproducible)$"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "tests failed with the long texts, the other release's facts and the finished picture")
endif()
