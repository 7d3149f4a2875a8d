# The generator, run again over a copy of the artwork folder, changes nothing there. A file is
# the generator's while its hash is the one the generator recorded when it drew it
# (generated.sha256): it is taken out of the copy, so the generator draws it anew, and must
# come out byte for byte the same. Any other file is a finished picture of a maintainer's
# own: only its format is checked (assets_format), and the generator must leave it as it is.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(record ${ASSETS_DIR}/generated.sha256)
set(recorded "")
if(EXISTS ${record})
  file(STRINGS ${record} lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9a-f]+)  (.+)$")
      set(recorded_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
    endif()
  endforeach()
  file(COPY ${record} DESTINATION ${WORK_DIR})
endif()
foreach(name background.bmp launcher.ico)
  file(SHA256 ${ASSETS_DIR}/${name} hash)
  if(DEFINED recorded_${name} AND hash STREQUAL recorded_${name})
    list(APPEND generated ${name})
    message(STATUS "${name}: the generator's, drawn again and compared")
  else()
    list(APPEND finished ${name})
    file(COPY ${ASSETS_DIR}/${name} DESTINATION ${WORK_DIR})
    message(STATUS "${name}: a finished picture (not the hash in ${record}), its format checked alone")
  endif()
endforeach()

execute_process(COMMAND ${PYTHON3} ${SOURCE_DIR}/tools/make-assets.py --out ${WORK_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the asset generator failed: ${result}")
endif()
foreach(name IN LISTS generated)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${name} ${ASSETS_DIR}/${name}
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${ASSETS_DIR}/${name} is the generator's (${record}) but not what "
                        "tools/make-assets.py makes now: run python3 tools/make-assets.py")
  endif()
endforeach()
foreach(name IN LISTS finished)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${name} ${ASSETS_DIR}/${name}
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "tools/make-assets.py drew over ${name}, a finished picture that is not its own")
  endif()
endforeach()
