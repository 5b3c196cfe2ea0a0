# A start of the program from the build folder runs the upgrade folder and
# removes it (with the saved layouts). The build before the next start, with
# no script changed, must leave it removed: otherwise every start upgrades
# again and the operator's column and sort settings are lost each time.
#   cmake -DBUILD_DIR=<build> -DFOLDER=<bin>/db -P UpgradeFolderPlacedOnce.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target eventdb_upgrade RESULT_VARIABLE placed)
if(NOT placed EQUAL 0)
  message(FATAL_ERROR "the build failed")
endif()
# as the program leaves it after a successful upgrade
file(REMOVE_RECURSE ${FOLDER})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target eventdb_upgrade RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the build failed")
endif()
if(EXISTS ${FOLDER})
  message(FATAL_ERROR "the build placed the upgrade folder ${FOLDER} again after the program had removed it")
endif()
