# Places a delivered file beside the program when there is none yet. From then
# on the file is the operator's: the event database holds the day's runs, the
# installation file the database path, user and web address, the device file
# the ports and choices. An existing one is never replaced; a newer program
# reaches an older event database through its upgrade folder instead.
# The program finds these files by name without regard to case, so a file
# whose name differs only in case ("sorvex.fdb", "VRKEVENT.INI") is the
# operator's file too: a second one placed beside it would leave two.
#   cmake -DSOURCE=<delivered file> -DTARGET=<file beside the program> -P PlaceIfMissing.cmake
get_filename_component(folder "${TARGET}" DIRECTORY)
get_filename_component(name "${TARGET}" NAME)
string(TOLOWER "${name}" wanted)
file(GLOB present LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
foreach(entry IN LISTS present)
  string(TOLOWER "${entry}" entry_lower)
  if(entry_lower STREQUAL wanted)
    return()
  endif()
endforeach()
if(NOT EXISTS "${TARGET}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
