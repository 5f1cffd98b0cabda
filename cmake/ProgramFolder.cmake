# Lays out the program folder beside the executable: the installation data (res/, skin/) is
# copied on every build so the program runs in place from the build tree, and the book player's
# files (res/Other/Player.swf, flmres.dat, res/Other/html.res) are made from web/player/; the
# artwork under res/ is rendered from art/ (Artwork.cmake); the SWF playing component is laid into
# web/ruffle/ from its npm package.
add_custom_target(program_data ALL
  COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/res -DTO=${LW_PROGRAM_DIR}/res -P ${PROJECT_SOURCE_DIR}/cmake/CopyFolder.cmake
  COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/skin -DTO=${LW_PROGRAM_DIR}/skin -P ${PROJECT_SOURCE_DIR}/cmake/CopyFolder.cmake
  COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/web -DTO=${LW_PROGRAM_DIR}/web -P ${PROJECT_SOURCE_DIR}/cmake/CopyFolder.cmake
  COMMENT "Laying out the program folder")
add_dependencies(leafwright program_data)
include(${PROJECT_SOURCE_DIR}/cmake/Artwork.cmake)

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

set(ruffle_package ${PROJECT_SOURCE_DIR}/node_modules/@ruffle-rs/ruffle)
if(NOT EXISTS ${ruffle_package}/package.json)
  message(FATAL_ERROR "The SWF playing component (npm @ruffle-rs/ruffle) is not installed in "
    "${PROJECT_SOURCE_DIR}/node_modules: run bash scripts/setup.sh (or npm ci) first.")
endif()
set(ruffle_stamp ${LW_PROGRAM_DIR}/web/ruffle/package.json)
add_custom_command(OUTPUT ${ruffle_stamp}
  COMMAND lw_ruffle_files ${ruffle_package} ${LW_PROGRAM_DIR}/web/ruffle
  DEPENDS lw_ruffle_files ${ruffle_package}/package.json
  COMMENT "Laying the SWF playing component into the program folder")
add_custom_target(ruffle_files ALL DEPENDS ${ruffle_stamp})
add_dependencies(ruffle_files program_data)
add_dependencies(leafwright ruffle_files)
