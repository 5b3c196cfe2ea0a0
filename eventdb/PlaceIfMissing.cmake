# Places a delivered file beside the program when there is none yet. From then
# on the file is the operator's: the event database holds the day's runs, the
# installation file the database path, user and web address, the device file
# the ports and choices. An existing one is never replaced; a newer program
# reaches an older event database through its upgrade folder instead.
#   cmake -DSOURCE=<delivered file> -DTARGET=<file beside the program> -P PlaceIfMissing.cmake
if(NOT EXISTS "${TARGET}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
