# The build's own placing steps, run on a scratch folder in place of the
# program folder: the commands of the targets eventdb and eventdb_device_ini
# exactly as the build holds them (each runs eventdb/PlaceIfMissing.cmake for
# one file), with the program folder's path replaced. A test of them then
# cannot reach the desk's database or its files, whatever happens to it.
# Needs NINJA, BUILD_DIR and BIN (the program folder).

# The Ninja generator names the edge of a custom target <folder>/CMakeFiles/<target>.
set(PLACING_STEPS eventdb/CMakeFiles/eventdb eventdb/CMakeFiles/eventdb_device_ini)

function(place_in scratch)
  string(FIND "${scratch}/" "${BIN}/" inside)
  if(inside EQUAL 0)
    message(FATAL_ERROR "${scratch} is the program folder, not a scratch folder")
  endif()
  execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands -s ${PLACING_STEPS}
                  OUTPUT_VARIABLE commands RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "ninja could not list the placing steps of ${BUILD_DIR}")
  endif()
  string(REGEX REPLACE "\n$" "" commands "${commands}")
  string(REPLACE "\n" ";" commands "${commands}")
  set(ran 0)
  foreach(command IN LISTS commands)
    string(REPLACE "${BIN}/" "${scratch}/" moved "${command}")
    string(FIND "${moved}" "${BIN}" left)
    if(moved STREQUAL command OR NOT left EQUAL -1)
      message(FATAL_ERROR "a placing step does not place into the program folder alone: ${command}")
    endif()
    execute_process(COMMAND sh -c "${moved}" RESULT_VARIABLE placed)
    if(NOT placed EQUAL 0)
      message(FATAL_ERROR "the placing step failed on ${scratch}: ${moved}")
    endif()
    math(EXPR ran "${ran} + 1")
  endforeach()
  if(ran EQUAL 0)
    message(FATAL_ERROR "the build has no placing steps ${PLACING_STEPS}")
  endif()
endfunction()
