# A texts file with characters that code page 936 lacks (an emoji, a hangul syllable) fails
# the build before the compiler converts it, with a message that names each text and says why;
# the euro sign, which the code page holds at 0x80, is not named. A build of the texts alone, in
# a scratch folder, from src/texts.inc with three texts changed.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${SOURCE_DIR}/src/texts.inc texts)
string(REPLACE "LAUNCHER_TEXT(caption, \"" "LAUNCHER_TEXT(caption, \"🪶" texts "${texts}")
string(REPLACE "LAUNCHER_TEXT(aboutBoxCaption, \"" "LAUNCHER_TEXT(aboutBoxCaption, \"한" texts "${texts}")
string(REPLACE "LAUNCHER_TEXT(loadCaption, \"" "LAUNCHER_TEXT(loadCaption, \"€" texts "${texts}")
file(WRITE ${WORK_DIR}/texts.inc "${texts}")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
                        -DLAUNCHER_TEXTS=${WORK_DIR}/texts.inc -DLAUNCHER_TESTS=OFF
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the build failed:\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build --target launcher_texts
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
message("${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "the texts built, characters that code page 936 lacks and all")
endif()
foreach(expected "the text caption holds 🪶 (U+1FAB6), which code page 936 cannot hold"
                 "the text aboutBoxCaption holds 한 (U+D55C), which code page 936 cannot hold")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the build's failure does not say: ${expected}")
  endif()
endforeach()
string(FIND "${output}" "loadCaption" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the build's failure names loadCaption, whose euro sign code page 936 holds")
endif()
# The check stops the build before the compiler meets the characters.
string(FIND "${output}" "texts.cpp" compiled)
if(NOT compiled EQUAL -1)
  message(FATAL_ERROR "the texts were compiled before the check stopped the build")
endif()
