# The build before every start (scripts/run.sh) must leave the operator's
# event database and installation file alone, also when the program's own
# copies are newer: an updated eventdb script rebuilds the template, and an
# updated installation file is newer than the operator's. Where none exists
# yet, the build places them. The build's placing steps run on a scratch
# folder (PlaceInScratch.cmake); the program folder is never touched.
#   cmake -DNINJA=<ninja> -DBUILD_DIR=<build> -DBIN=<bin> -DSCRATCH=<scratch folder>
#         -DTEMPLATE=<template> -DSYSTEM_INI=<delivered ini> -P OperatorFilesKept.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PlaceInScratch.cmake)
set(NAMES SORVEX.FDB vrkEventSystem.ini)
set(failure "")
if(NOT EXISTS ${TEMPLATE})
  message(FATAL_ERROR "the template ${TEMPLATE} is not built")
endif()

# A file the build makes as one of its outputs is made again whenever what it
# is made from is newer: none of the operator's files may be one.
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t targets all OUTPUT_VARIABLE targets RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "ninja could not list the outputs of ${BUILD_DIR}")
endif()
string(REPLACE "\n" ";" targets "${targets}")
set(outputs "")
foreach(line IN LISTS targets)
  string(REGEX REPLACE ": [^:]*$" "" output "${line}")
  if(NOT IS_ABSOLUTE "${output}")
    set(output "${BUILD_DIR}/${output}")
  endif()
  list(APPEND outputs "${output}")
endforeach()
list(REMOVE_DUPLICATES outputs)
foreach(output IN LISTS outputs)
  get_filename_component(folder "${output}" DIRECTORY)
  get_filename_component(name "${output}" NAME)
  foreach(file IN LISTS NAMES ITEMS vrkEvent.ini)
    string(TOLOWER "${name}" a)
    string(TOLOWER "${file}" b)
    if(folder STREQUAL BIN AND a STREQUAL b)
      string(APPEND failure "the build makes ${output} as its own output and replaces it when its sources are newer\n")
    endif()
  endforeach()
endforeach()

# The operator's files: a database that holds the day's runs (its bytes differ
# from the template's; the build must not look inside it), and an installation
# file edited by hand, both older than the program's own.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(COPY_FILE ${TEMPLATE} ${SCRATCH}/SORVEX.FDB)
file(APPEND ${SCRATCH}/SORVEX.FDB "runs of the day")
file(READ ${SYSTEM_INI} delivered)
file(WRITE ${SCRATCH}/vrkEventSystem.ini "${delivered}\n; edited by the operator\nDB_NAME=server:/srv/event.fdb\n")
foreach(name IN LISTS NAMES)
  execute_process(COMMAND touch -d "2001-01-01 00:00:00" ${SCRATCH}/${name})
  file(SHA256 ${SCRATCH}/${name} before_${name})
endforeach()
place_in(${SCRATCH})
foreach(name IN LISTS NAMES)
  file(SHA256 ${SCRATCH}/${name} after)
  if(NOT after STREQUAL before_${name})
    string(APPEND failure "the build replaced the operator's ${name}\n")
  endif()
endforeach()

# A new installation: both are placed, as delivered.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
place_in(${SCRATCH})
foreach(pair "SORVEX.FDB;${TEMPLATE}" "vrkEventSystem.ini;${SYSTEM_INI}")
  list(GET pair 0 name)
  list(GET pair 1 delivered_file)
  if(NOT EXISTS ${SCRATCH}/${name})
    string(APPEND failure "the build did not place ${name} where none existed\n")
  else()
    file(SHA256 ${SCRATCH}/${name} a)
    file(SHA256 ${delivered_file} b)
    if(NOT a STREQUAL b)
      string(APPEND failure "the build placed ${name} other than the delivered ${delivered_file}\n")
    endif()
  endif()
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
