# Lays out the program folder beside the executable: the installation data (res/, skin/) is
# copied on every build so the program runs in place from the build tree, and the book player's
# files (res/Other/Player.swf, flmres.dat, res/Other/html.res) are made from web/player/.
add_custom_target(program_data ALL
  COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/res -DTO=${LW_PROGRAM_DIR}/res -P ${PROJECT_SOURCE_DIR}/cmake/CopyFolder.cmake
  COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/skin -DTO=${LW_PROGRAM_DIR}/skin -P ${PROJECT_SOURCE_DIR}/cmake/CopyFolder.cmake
  COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/web -DTO=${LW_PROGRAM_DIR}/web -P ${PROJECT_SOURCE_DIR}/cmake/CopyFolder.cmake
  COMMENT "Laying out the program folder")
add_dependencies(leafwright program_data)

file(GLOB player_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/player/*.js
  ${PROJECT_SOURCE_DIR}/web/player/page.html)
set(player_files ${LW_PROGRAM_DIR}/res/Other/Player.swf ${LW_PROGRAM_DIR}/flmres.dat
  ${LW_PROGRAM_DIR}/res/Other/html.res)
add_custom_command(OUTPUT ${player_files}
  COMMAND lw_player_files ${PROJECT_SOURCE_DIR} ${LW_PROGRAM_DIR}
  DEPENDS lw_player_files ${player_sources}
  COMMENT "Making the book player files")
add_custom_target(player_files ALL DEPENDS ${player_files})
add_dependencies(player_files program_data)
add_dependencies(leafwright player_files)
