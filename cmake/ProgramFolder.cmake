# Lays out the program folder beside the executable: the installation data (res/, skin/) is
# copied on every build so the program runs in place from the build tree.
add_custom_target(program_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/res ${LW_PROGRAM_DIR}/res
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/skin ${LW_PROGRAM_DIR}/skin
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/web ${LW_PROGRAM_DIR}/web
  COMMENT "Laying out the program folder")
add_dependencies(leafwright program_data)
