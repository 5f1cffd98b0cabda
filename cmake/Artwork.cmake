# Renders the installation artwork of art/ into the program folder's res/ with lw_look: SVG
# pictures, the control-button and scene-effect movies with their previews, the built-in style
# files and their thumbnails. One command per output, so make runs them side by side; each
# depends on its sources and on the tool's own sources (not on the tool's binary, which relinks
# whenever a library it uses changes), so a build re-renders only what changed.
set(art ${PROJECT_SOURCE_DIR}/art)
set(res ${LW_PROGRAM_DIR}/res)
file(GLOB look_tool_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/lw_look.cpp
  ${PROJECT_SOURCE_DIR}/tools/look/*)
# In a sanitizer build the tool is instrumented too; the leak check at its exit would report what
# the SVG renderer's font and type caches keep for the process's life, so it is off for the tool.
set(look $<TARGET_FILE:lw_look>)
if(LW_ASAN)
  set(look ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:lw_look>)
endif()

# Pictures: art/X/name.svg becomes res/X/name.png for the control bars, res/X/name.jpg otherwise.
file(GLOB_RECURSE art_svgs CONFIGURE_DEPENDS ${art}/*.svg)
set(art_pictures)
foreach(svg IN LISTS art_svgs)
  file(RELATIVE_PATH rel ${art} ${svg})
  get_filename_component(dir ${rel} DIRECTORY)
  get_filename_component(name ${rel} NAME_WE)
  if(rel MATCHES "^ControlBar/")
    set(out ${res}/${dir}/${name}.png)
  else()
    set(out ${res}/${dir}/${name}.jpg)
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${look} render ${svg} ${out}
    DEPENDS ${svg} ${look_tool_sources}
    COMMENT "Drawing res/${dir}/${name}" VERBATIM)
  list(APPEND art_pictures ${out})
endforeach()

# Control-bar slice margins, copied as they are.
file(GLOB_RECURSE bar_configs CONFIGURE_DEPENDS ${art}/ControlBar/Background/*/config.ini)
foreach(ini IN LISTS bar_configs)
  file(RELATIVE_PATH rel ${art} ${ini})
  add_custom_command(OUTPUT ${res}/${rel}
    COMMAND ${CMAKE_COMMAND} -E copy ${ini} ${res}/${rel}
    DEPENDS ${ini} VERBATIM)
  list(APPEND art_pictures ${res}/${rel})
endforeach()

# Control-button sets and scene effects: a described movie and its preview each.
set(art_movies)
file(GLOB button_sets CONFIGURE_DEPENDS ${art}/ControlBar/Button/*.json)
foreach(set_file IN LISTS button_sets)
  get_filename_component(name ${set_file} NAME_WE)
  set(out ${res}/ControlBar/Button/${name})
  add_custom_command(OUTPUT ${out}.swf ${out}.png
    COMMAND ${look} buttons ${set_file} ${art}/ControlBar/Icons.json ${out}.swf ${out}.png
    DEPENDS ${set_file} ${art}/ControlBar/Icons.json ${look_tool_sources}
    COMMENT "Making the button set ${name}" VERBATIM)
  list(APPEND art_movies ${out}.swf ${out}.png)
endforeach()
file(GLOB effects CONFIGURE_DEPENDS ${art}/SceneEffect/*.json)
foreach(effect IN LISTS effects)
  get_filename_component(name ${effect} NAME_WE)
  set(out ${res}/SceneEffect/${name})
  add_custom_command(OUTPUT ${out}.swf ${out}.jpg
    COMMAND ${look} effect ${effect} ${out}.swf ${out}.jpg
    DEPENDS ${effect} ${look_tool_sources}
    COMMENT "Making the scene effect ${name}" VERBATIM)
  list(APPEND art_movies ${out}.swf ${out}.jpg)
endforeach()

# Style files from the template table (they name the pictures, bars and sets above), then one
# thumbnail per style.
set(manifest ${art}/Template/Templates.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
file(READ ${manifest} manifest_text)
string(JSON template_count LENGTH "${manifest_text}" templates)
math(EXPR last_template "${template_count} - 1")
set(styles ${res}/Template/Normal/None.xml)
set(thumbnails)
foreach(i RANGE ${last_template})
  string(JSON name GET "${manifest_text}" templates ${i} name)
  list(APPEND styles ${res}/Template/Default/${name}.xml)
endforeach()
add_custom_command(OUTPUT ${styles}
  COMMAND ${look} styles ${manifest} ${LW_PROGRAM_DIR} ${CMAKE_BINARY_DIR}/templates.txt
  DEPENDS ${manifest} ${art_pictures} ${art_movies} ${look_tool_sources}
  COMMENT "Writing the built-in style files" VERBATIM)
foreach(i RANGE ${last_template})
  string(JSON name GET "${manifest_text}" templates ${i} name)
  set(out ${res}/Template/Default/${name}.jpg)
  add_custom_command(OUTPUT ${out}
    COMMAND ${look} thumbnail ${res}/Template/Default/${name}.xml ${LW_PROGRAM_DIR} ${out}
    DEPENDS ${res}/Template/Default/${name}.xml ${art_pictures} ${art_movies} ${look_tool_sources}
    COMMENT "Drawing the template thumbnail ${name}" VERBATIM)
  list(APPEND thumbnails ${out})
endforeach()

add_custom_target(artwork ALL DEPENDS ${art_pictures} ${art_movies} ${styles} ${thumbnails})
add_dependencies(artwork lw_look)
add_dependencies(leafwright artwork)
