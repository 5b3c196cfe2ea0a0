# The build before every start (scripts/run.sh) must leave the operator's
# event database and installation file alone, also when the program's own
# copies are newer: an updated eventdb script rebuilds the template, and an
# updated installation file is newer than the operator's. Where none exists
# yet, the build places them.
#   cmake -DBUILD_DIR=<build> -DBIN=<bin> -DTEMPLATE=<template> -DSYSTEM_INI=<delivered ini> -P OperatorFilesKept.cmake
set(DB ${BIN}/SORVEX.FDB)
set(INI ${BIN}/vrkEventSystem.ini)
set(KEEP ${BUILD_DIR}/operator-files-kept)

set(failure "")
function(build_eventdb)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target eventdb RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    set(failure "${failure}the build of the target eventdb failed\n" PARENT_SCOPE)
  endif()
endfunction()

# What was there before the test is put back at the end, whatever happens. A
# run stopped before its end left whole copies in KEEP (the mark "complete"
# follows them): they go back first, never deleted. Without the mark the
# desk's files were not yet touched.
function(put_back)
  foreach(f ${DB} ${INI})
    get_filename_component(name ${f} NAME)
    if(EXISTS ${KEEP}/${name})
      file(COPY_FILE ${KEEP}/${name} ${f})
    endif()
  endforeach()
endfunction()
if(EXISTS ${KEEP}/complete)
  put_back()
endif()
file(REMOVE_RECURSE ${KEEP})
file(MAKE_DIRECTORY ${KEEP})
foreach(f ${DB} ${INI})
  if(EXISTS ${f})
    file(COPY ${f} DESTINATION ${KEEP})
  endif()
endforeach()
file(WRITE ${KEEP}/complete "")
# The operator's files: a database that holds the day's runs (its bytes differ
# from the template's; the build must not look inside it), and an installation
# file edited by hand.
file(COPY_FILE ${TEMPLATE} ${DB})
file(APPEND ${DB} "runs of the day")
file(READ ${INI} delivered)
file(WRITE ${INI} "${delivered}\n; edited by the operator\nDB_NAME=server:/srv/event.fdb\n")
file(SHA256 ${DB} db_before)
file(SHA256 ${INI} ini_before)
# A program update: the template rebuilt, the delivered installation file changed.
file(TOUCH_NOCREATE ${TEMPLATE})
file(TOUCH_NOCREATE ${SYSTEM_INI})
build_eventdb()
file(SHA256 ${DB} db_after)
file(SHA256 ${INI} ini_after)
if(NOT db_after STREQUAL db_before)
  string(APPEND failure "the build replaced the operator's event database ${DB}\n")
endif()
if(NOT ini_after STREQUAL ini_before)
  string(APPEND failure "the build replaced the operator's installation file ${INI}\n")
endif()

# A new installation: both are placed.
file(REMOVE ${DB} ${INI})
build_eventdb()
foreach(pair "${DB};${TEMPLATE}" "${INI};${SYSTEM_INI}")
  list(GET pair 0 placed)
  list(GET pair 1 delivered_file)
  if(NOT EXISTS ${placed})
    string(APPEND failure "the build did not place ${placed} where none existed\n")
  else()
    file(SHA256 ${placed} a)
    file(SHA256 ${delivered_file} b)
    if(NOT a STREQUAL b)
      string(APPEND failure "the build placed ${placed} other than the delivered ${delivered_file}\n")
    endif()
  endif()
endforeach()

put_back()
file(REMOVE_RECURSE ${KEEP})
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
