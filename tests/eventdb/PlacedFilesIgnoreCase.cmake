# The program finds its database, installation file and device file by name
# without regard to case. A desk whose files are saved under another case
# ("sorvex.fdb", "VRKEVENTSYSTEM.INI", "VrkEvent.ini") keeps them as its own
# through the build before every start: nothing is placed beside them, and
# they keep their bytes; a file missing in every case is placed. The build's
# placing steps run on a scratch folder (PlaceInScratch.cmake); the program
# folder is never touched.
#   cmake -DNINJA=<ninja> -DBUILD_DIR=<build> -DBIN=<bin> -DSCRATCH=<scratch folder> -P PlacedFilesIgnoreCase.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PlaceInScratch.cmake)
set(NAMES SORVEX.FDB vrkEventSystem.ini vrkEvent.ini)

# The entries of Folder whose name is Name in any case.
function(entries_named folder name out)
  string(TOLOWER "${name}" wanted)
  file(GLOB present LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
  set(found "")
  foreach(entry IN LISTS present)
    string(TOLOWER "${entry}" lower)
    if(lower STREQUAL wanted)
      list(APPEND found "${entry}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(failure "")
# Each case: the operator's entries in the program folder, separated by "|".
foreach(case "sorvex.fdb|VRKEVENTSYSTEM.INI|VrkEvent.ini"
             "SORVEX.FDB|VRKEVENTSYSTEM.INI"
             "sorvex.fdb|vrkEventSystem.ini")
  string(REPLACE "|" ";" operators "${case}")
  file(REMOVE_RECURSE ${SCRATCH})
  file(MAKE_DIRECTORY ${SCRATCH})
  foreach(entry IN LISTS operators)
    file(WRITE ${SCRATCH}/${entry} "the operator's ${entry}\n")
  endforeach()
  place_in(${SCRATCH})
  foreach(name IN LISTS NAMES)
    entries_named(${SCRATCH} ${name} found)
    list(LENGTH found count)
    if(NOT count EQUAL 1)
      string(APPEND failure "with ${case}: the program folder holds \"${found}\" for ${name}\n")
    endif()
  endforeach()
  foreach(entry IN LISTS operators)
    file(READ ${SCRATCH}/${entry} text)
    if(NOT text STREQUAL "the operator's ${entry}\n")
      string(APPEND failure "with ${case}: the build changed the operator's ${entry}\n")
    endif()
  endforeach()
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
