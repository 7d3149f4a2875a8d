# The launcher's tests: unit tests of the pure logic, in-process window tests, and
# end-to-end tests that drive the real launcher.exe from a second Win32 process.
# The test command (tools/test.sh) prepares the Wine prefix and the X screens first.

# The test programs are Windows programs: ctest runs them under Wine. Only the tests need
# it; the launcher itself builds without.
find_program(WINE_PROGRAM wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})

set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

function(launcher_test_exe name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE -Wall -Wextra ${GBK_FLAGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_options(${name} PRIVATE -static)
endfunction()

# Unit tests of text services, run directory, icon choice, centring, picture decoding.
launcher_test_exe(unit_tests tests/unit/text_test.cpp tests/unit/run_directory_test.cpp
  tests/unit/window_rules_test.cpp tests/unit/texts_test.cpp tests/unit/settings_repair_test.cpp
  tests/unit/system_error_test.cpp tests/unit/true_run_directory_test.cpp
  tests/unit/game_files_test.cpp)
target_link_libraries(unit_tests PRIVATE launcher_core gtest gtest_main)
# Built with other texts (LAUNCHER_TEXTS), the unit tests leave out the one test that pins the
# texts' bytes; every other test takes its texts from the launcher's.
if(LAUNCHER_TEXTS STREQUAL "${CMAKE_SOURCE_DIR}/src/texts.inc")
  add_test(NAME unit COMMAND unit_tests)
else()
  add_test(NAME unit COMMAND unit_tests --gtest_filter=-Texts.*)
endif()

# The window code in the test's own process, with the launcher's real resources: what a
# second process cannot ask (icons, fonts, class brush, stretch mode).
launcher_test_exe(window_tests tests/window/window_test.cpp tests/window/shell_ending_test.cpp
  tests/support/gdi_count_wine.cpp tests/support/gdi_count_windows.cpp $<TARGET_OBJECTS:launcher_resources>)
target_link_libraries(window_tests PRIVATE launcher_core gtest gtest_main)
add_test(NAME window COMMAND window_tests)
# Every entry that shows windows holds the one foreground: none of them runs beside another,
# so a test that presses real keys never types into a window of another test, even under ctest -j.
set(FOREGROUND RESOURCE_LOCK foreground)
set_tests_properties(window PROPERTIES ${FOREGROUND})

# The same window code in a program that carries no background picture.
launcher_test_exe(window_without_picture_tests tests/window/no_picture_test.cpp)
target_link_libraries(window_without_picture_tests PRIVATE launcher_core gtest gtest_main)
add_test(NAME window_without_picture COMMAND window_without_picture_tests)
set_tests_properties(window_without_picture PROPERTIES ${FOREGROUND})

# Programs that reach the launcher's fatal failures through its real code.
add_executable(heap_exhaustion_host WIN32 tests/hosts/heap_exhaustion_host.cpp $<TARGET_OBJECTS:launcher_resources>)
target_link_libraries(heap_exhaustion_host PRIVATE launcher_core)
target_link_options(heap_exhaustion_host PRIVATE -static)
add_executable(refusing_host WIN32 tests/hosts/refusing_host.cpp $<TARGET_OBJECTS:launcher_resources>)
target_link_libraries(refusing_host PRIVATE launcher_core)
target_link_options(refusing_host PRIVATE -static)
# The launcher on a volume without short (8.3) names, which Wine cannot be made to be.
add_executable(no_short_names_host WIN32 tests/hosts/no_short_names_host.cpp $<TARGET_OBJECTS:launcher_resources>)
target_link_libraries(no_short_names_host PRIVATE launcher_core)
target_include_directories(no_short_names_host PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_options(no_short_names_host PRIVATE -static)

# The watch that the end-to-end tests put into a running launcher (a library it loads), and the
# second program that holds files of a game folder open as antivirus and indexers do.
add_library(repair_watch SHARED tests/watch/repair_watch.cpp)
set_target_properties(repair_watch PROPERTIES PREFIX "")
target_compile_options(repair_watch PRIVATE -Wall -Wextra)
target_include_directories(repair_watch PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_options(repair_watch PRIVATE -static)
add_executable(file_holder tests/holder/file_holder.cpp)
target_compile_options(file_holder PRIVATE -Wall -Wextra)
target_link_options(file_holder PRIVATE -static)

# Keeps each prefix's desktop open for the whole run (tools/test.sh starts it before ctest).
add_executable(desktop_keeper tools/desktop_keeper.cpp)
target_link_options(desktop_keeper PRIVATE -static)

# End to end: the real launcher.exe in scratch game folders (drive R: of the test prefixes
# leads to drive-root in there, tools/test.sh).
set(LAUNCHER_SCRATCH_ROOT ${CMAKE_BINARY_DIR}/scratch CACHE PATH "Where the end-to-end tests make game folders")
# The test bed (tests/e2e/driver.h brings in its parts), then the tests. Each reach into the
# platform is a seam with a Wine and a Windows side, both built, chosen when the tests run.
set(E2E_TEST_BED files.cpp processes.cpp window_search.cpp focus.cpp input.cpp message_boxes.cpp
  launcher.cpp failure_box.cpp game_folder.cpp stand_in_games.cpp test_drive.cpp hex.cpp unix_command.cpp
  drive_mapping_wine.cpp drive_mapping_windows.cpp file_permissions_wine.cpp file_permissions_windows.cpp
  process_memory_wine.cpp process_memory_windows.cpp named_objects.cpp long_path_start_wine.cpp
  long_path_start_windows.cpp repair_watch.cpp file_holder.cpp)
list(TRANSFORM E2E_TEST_BED PREPEND tests/e2e/)
launcher_test_exe(e2e_tests ${E2E_TEST_BED} tests/e2e/window_e2e_test.cpp tests/e2e/fatal_e2e_test.cpp
  tests/e2e/buttons_e2e_test.cpp tests/e2e/load_game_e2e_test.cpp tests/e2e/repair_e2e_test.cpp
  tests/e2e/about_e2e_test.cpp tests/e2e/program_file_e2e_test.cpp tests/e2e/soak_e2e_test.cpp
  tests/e2e/side_by_side_e2e_test.cpp tests/e2e/test_bed_e2e_test.cpp
  tests/e2e/code_page_e2e_test.cpp tests/e2e/repair_safety_e2e_test.cpp tests/e2e/load_game_idle_e2e_test.cpp
  tests/e2e/missing_files_e2e_test.cpp tests/e2e/long_folder_e2e_test.cpp tests/e2e/repair_holds_e2e_test.cpp)
# Linked with the launcher's texts: the tests expect what the launcher was built with.
target_link_libraries(e2e_tests PRIVATE launcher_texts gtest gtest_main version psapi advapi32)
add_dependencies(e2e_tests launcher game_stub game_stub64 engine_stub engine_stub64 heap_exhaustion_host refusing_host
  no_short_names_host repair_watch file_holder)
set(E2E_ENV
  "LAUNCHER_EXE=$<TARGET_FILE:launcher>"
  "GAME_STUB_EXE=$<TARGET_FILE:game_stub>"
  "GAME_STUB64_EXE=${CMAKE_BINARY_DIR}/Game64.exe"
  "ENGINE_STUB_DLL=$<TARGET_FILE:engine_stub>"
  "ENGINE_STUB64_DLL=${CMAKE_BINARY_DIR}/engine_stub64.dll"
  "HEAP_HOST_EXE=$<TARGET_FILE:heap_exhaustion_host>"
  "REFUSING_HOST_EXE=$<TARGET_FILE:refusing_host>"
  "NO_SHORT_NAMES_HOST_EXE=$<TARGET_FILE:no_short_names_host>"
  "REPAIR_WATCH_DLL=$<TARGET_FILE:repair_watch>"
  "FILE_HOLDER_EXE=$<TARGET_FILE:file_holder>"
  "SCRATCH_ROOT=${LAUNCHER_SCRATCH_ROOT}"
  "ASSETS_DIR=${LAUNCHER_ASSETS}")
# Built with other texts, the end-to-end tests leave out the size budget (it is the budget of
# the launcher's own texts).
if(LAUNCHER_TEXTS STREQUAL "${CMAKE_SOURCE_DIR}/src/texts.inc")
  add_test(NAME e2e COMMAND e2e_tests --gtest_filter=-Soak.*:*Unprivileged*:LongFolder.*)
else()
  add_test(NAME e2e COMMAND e2e_tests --gtest_filter=-Soak.*:*Unprivileged*:LongFolder.*:ProgramFile.StaysWithinItsSizeBudget*)
endif()
set_tests_properties(e2e PROPERTIES ENVIRONMENT "${E2E_ENV};EXPECTED_ORIGIN=410,223;EXPECTED_CODE_PAGE=936" TIMEOUT 1200 ${FOREGROUND})

# The same in a 64-bit prefix, where the 32-bit launcher runs under WoW64 as most players
# run it: a screen, a prefix and a wineserver of its own (tools/test.sh).
find_program(WINE_PROGRAM wine REQUIRED)
add_test(NAME e2e_wow64 COMMAND bash ${CMAKE_SOURCE_DIR}/tests/on-screen.sh wow64
  ${WINE_PROGRAM} $<TARGET_FILE:e2e_tests> --gtest_filter=-Soak.*:*Unprivileged*:LongFolder.*)
set_tests_properties(e2e_wow64 PROPERTIES ENVIRONMENT "${E2E_ENV};EXPECTED_ORIGIN=410,223;EXPECTED_CODE_PAGE=936" TIMEOUT 1200
  ${FOREGROUND})

# Game folders of any name under the system code pages 1252, 932 and 949 (the e2e entries run
# in 936). Wine takes the code page of each program from its locale when it starts, and a
# program it starts gets the same: one prefix and wineserver serve them all.
foreach(locale_and_page en_US=1252 ja_JP=932 ko_KR=949)
  string(REPLACE "=" ";" parts ${locale_and_page})
  list(GET parts 0 locale)
  list(GET parts 1 page)
  add_test(NAME e2e_cp${page} COMMAND e2e_tests --gtest_filter=CodePage*)
  set_tests_properties(e2e_cp${page} PROPERTIES
    ENVIRONMENT "${E2E_ENV};LC_ALL=${locale}.UTF-8;EXPECTED_CODE_PAGE=${page}" TIMEOUT 600 ${FOREGROUND})
endforeach()

# A launcher in a folder whose path is 260 characters or more. Under Wine only Wine's own
# loader, run as a Unix program, starts it there; a driver that has run a Unix program may not
# get the foreground from Wine afterwards, so this runs in a process of its own.
add_test(NAME e2e_long_folder COMMAND e2e_tests --gtest_filter=LongFolder.*)
set_tests_properties(e2e_long_folder PROPERTIES ENVIRONMENT "${E2E_ENV}" TIMEOUT 300 ${FOREGROUND})

# One launcher under long use.
add_test(NAME soak COMMAND e2e_tests --gtest_filter=Soak.*)
set_tests_properties(soak PROPERTIES ENVIRONMENT "${E2E_ENV}" TIMEOUT 1200 ${FOREGROUND})

# The repair where file permissions hold: as the unprivileged account that tools/test.sh prepares.
add_test(NAME repair_unprivileged COMMAND bash ${CMAKE_SOURCE_DIR}/tests/unprivileged.sh
  $<TARGET_FILE:e2e_tests> $<TARGET_FILE:launcher> --gtest_filter=*Unprivileged*)
set_tests_properties(repair_unprivileged PROPERTIES ENVIRONMENT "${E2E_ENV}" TIMEOUT 300 ${FOREGROUND})

# Placement on a small screen: a screen and a Wine prefix of its own (tools/test.sh).
add_test(NAME placement_640x480 COMMAND bash ${CMAKE_SOURCE_DIR}/tests/on-screen.sh 640x480
  ${WINE_PROGRAM} $<TARGET_FILE:e2e_tests> --gtest_filter=Placement.*)
set_tests_properties(placement_640x480 PROPERTIES ENVIRONMENT "${E2E_ENV};EXPECTED_ORIGIN=47,79"
  TIMEOUT 300 ${FOREGROUND})

find_program(PYTHON3 python3 REQUIRED)
# Includes go one way only: entry point, shell, actions, runtime, with the texts below them all.
add_test(NAME layers COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/check-layers.py ${CMAKE_SOURCE_DIR}/src)
# Every relative link and anchor of the README and docs/ leads somewhere.
add_test(NAME links COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/check-links.py ${CMAKE_SOURCE_DIR})

# A static analyser over the launcher's own code reports nothing beyond what its suppressions
# list leaves unsaid, each entry there with its reason; a suppression that no longer matches
# anything is reported too.
find_program(CPPCHECK cppcheck REQUIRED)
add_test(NAME static_analysis COMMAND ${CPPCHECK} --quiet --error-exitcode=1 --std=c++20 --language=c++
  --platform=win32A --library=windows --enable=warning,style,performance,portability,information
  --suppressions-list=tools/cppcheck-suppressions.txt -I src src
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# A texts file with characters that code page 936 lacks fails the build, naming each text.
add_test(NAME texts_code_page COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
  -DWORK_DIR=${CMAKE_BINARY_DIR}/texts-code-page -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}
  -P ${CMAKE_SOURCE_DIR}/tests/texts_code_page.cmake)

# The artwork: formats checked, and the generator draws again the files that are still its own.
add_test(NAME assets_format COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/check-assets.py
  ${LAUNCHER_ASSETS}/background.bmp ${LAUNCHER_ASSETS}/launcher.ico)
add_test(NAME assets_reproducible COMMAND ${CMAKE_COMMAND}
  -DPYTHON3=${PYTHON3} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DASSETS_DIR=${LAUNCHER_ASSETS}
  -DWORK_DIR=${CMAKE_BINARY_DIR}/assets-again -P ${CMAKE_SOURCE_DIR}/tests/assets_reproducible.cmake)

# Two clean builds of the same sources give the same launcher.exe, byte for byte.
add_test(NAME reproducible_build COMMAND ${CMAKE_COMMAND}
  -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/reproducible
  -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE} -P ${CMAKE_SOURCE_DIR}/tests/reproducible_build.cmake)
set_tests_properties(reproducible_build PROPERTIES TIMEOUT 900)

# The launcher built again as a maintainer's own release, every text a player sees made long,
# with other release facts and a finished picture, and tested (the unit, window and
# end-to-end tests that do not pin the texts' bytes, and the artwork's): nothing may depend on
# a text's length, and the program carries the release's facts and picture. Built at test
# time, in long-texts/ of this build, sharing its scratch root.
if(LAUNCHER_TEXTS STREQUAL "${CMAKE_SOURCE_DIR}/src/texts.inc")
  find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
  add_test(NAME long_texts COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/long-texts -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}
    -DSCRATCH_ROOT=${LAUNCHER_SCRATCH_ROOT} -DCONVERT=${IMAGEMAGICK_CONVERT}
    -P ${CMAKE_SOURCE_DIR}/tests/long_texts.cmake)
  set_tests_properties(long_texts PROPERTIES TIMEOUT 1500 ${FOREGROUND})
endif()
