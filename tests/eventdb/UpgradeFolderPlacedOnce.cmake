# A start of the program from the build folder runs the upgrade folder and
# removes it (with the saved layouts). The build before the next start, with
# no script changed, must leave it removed: otherwise every start upgrades
# again and the operator's column and sort settings are lost each time.
# The build decides by its own graph: the folder is placed again only if the
# graph names a file in it (as an output made again when missing, or as an
# input), or if a step that writes it runs at every build. Both are read from
# the graph and a dry run; the folder beside the program is never touched (a
# folder the desk has not run yet would otherwise be lost, and its database
# would stay on the older version).
#   cmake -DNINJA=<ninja> -DBUILD_DIR=<build> -DFOLDER=<bin>/db -DSCRATCH=<scratch folder>
#         -P UpgradeFolderPlacedOnce.cmake
set(failure "")
function(ninja_lines out)
  execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ninja ${ARGN} failed in ${BUILD_DIR}")
  endif()
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(in_folder path out)
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${BUILD_DIR}/${path}")
  endif()
  string(FIND "${path}/" "${FOLDER}/" at)
  if(at EQUAL 0)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

ninja_lines(outputs -t targets all)
foreach(line IN LISTS outputs)
  string(REGEX REPLACE ": [^:]*$" "" output "${line}")
  in_folder("${output}" inside)
  if(inside)
    string(APPEND failure "the build makes ${output} as its own output: it places it again once the program removed it\n")
  endif()
endforeach()
ninja_lines(inputs -t inputs eventdb_upgrade)
foreach(input IN LISTS inputs)
  in_folder("${input}" inside)
  if(inside)
    string(APPEND failure "the upgrade folder is placed from ${input}, a file in it\n")
  endif()
endforeach()
# With the build done and no script changed, a build of the target has
# nothing to do: no step of it runs at every build. The dry run reads a copy
# of the build's manifest, so that it does not stop at the check of the
# build's own configuration (which a dry run always counts as due).
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(COPY_FILE ${BUILD_DIR}/build.ninja ${SCRATCH}/dry.ninja)
ninja_lines(dry -f ${SCRATCH}/dry.ninja -n eventdb_upgrade)
file(REMOVE_RECURSE ${SCRATCH})
foreach(line IN LISTS dry)
  if(line MATCHES "^\\[[0-9]+/[0-9]+\\] ")
    string(APPEND failure "a build with no script changed runs: ${line}\n")
  endif()
endforeach()
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
