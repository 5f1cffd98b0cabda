# The Debian package, made with `cpack -G DEB` in the build folder: the program folder installed
# read-only as /usr/lib/leafwright (marked as installed, so the program writes to the user's data
# folder), `leafwright` on the PATH, the desktop entry and the project file type with their icons
# in the usual sizes (rendered from packaging/icons/*.svg with libvips), the manual page.
set(LW_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
# cpack packs what the build made (build first); it does not run the whole build itself.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(LW_INSTALL_FOLDER lib/leafwright)
find_program(LW_VIPS vips REQUIRED)
find_program(LW_GZIP gzip REQUIRED)

# Icons: NAME:CONTEXT of the icon theme, each at every size plus the scalable source.
set(LW_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(package_files)
foreach(icon IN ITEMS leafwright:apps application-x-leafwright-project:mimetypes)
  string(REPLACE ":" ";" parts ${icon})
  list(GET parts 0 name)
  list(GET parts 1 context)
  set(source ${PROJECT_SOURCE_DIR}/packaging/icons/${name}.svg)
  foreach(size IN LISTS LW_ICON_SIZES)
    set(folder ${LW_PACKAGE_DIR}/icons/hicolor/${size}x${size}/${context})
    add_custom_command(OUTPUT ${folder}/${name}.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${LW_VIPS} thumbnail ${source} ${folder}/${name}.png[strip] ${size} --height ${size}
      DEPENDS ${source})
    list(APPEND package_files ${folder}/${name}.png)
  endforeach()
  install(FILES ${source} DESTINATION share/icons/hicolor/scalable/${context})
endforeach()

# The desktop entry and the file type, from the texts the program itself writes.
add_custom_command(OUTPUT ${LW_PACKAGE_DIR}/leafwright.desktop ${LW_PACKAGE_DIR}/leafwright.xml
  COMMAND lw_desktop_files ${LW_PACKAGE_DIR}
  DEPENDS lw_desktop_files)
add_custom_command(OUTPUT ${LW_PACKAGE_DIR}/leafwright.1.gz
  COMMAND ${LW_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/leafwright.1 > ${LW_PACKAGE_DIR}/leafwright.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/leafwright.1)
list(APPEND package_files ${LW_PACKAGE_DIR}/leafwright.desktop ${LW_PACKAGE_DIR}/leafwright.xml
  ${LW_PACKAGE_DIR}/leafwright.1.gz)
add_custom_target(package_files ALL DEPENDS ${package_files})

# `leafwright` on the PATH: a relative link, so the package also works unpacked in another root.
file(MAKE_DIRECTORY ${LW_PACKAGE_DIR}/bin)
file(CREATE_LINK ../${LW_INSTALL_FOLDER}/leafwright ${LW_PACKAGE_DIR}/bin/leafwright SYMBOLIC)

install(TARGETS leafwright lw_pdfpage RUNTIME DESTINATION ${LW_INSTALL_FOLDER}) # stripped in the package
install(DIRECTORY ${LW_PROGRAM_DIR}/res ${LW_PROGRAM_DIR}/skin ${LW_PROGRAM_DIR}/web
  DESTINATION ${LW_INSTALL_FOLDER})
install(FILES ${LW_PROGRAM_DIR}/flmres.dat ${PROJECT_SOURCE_DIR}/packaging/installed.txt
  DESTINATION ${LW_INSTALL_FOLDER})
install(FILES ${LW_PACKAGE_DIR}/bin/leafwright DESTINATION bin)
install(FILES ${LW_PACKAGE_DIR}/leafwright.desktop DESTINATION share/applications)
install(FILES ${LW_PACKAGE_DIR}/leafwright.xml DESTINATION share/mime/packages)
install(FILES ${LW_PACKAGE_DIR}/leafwright.1.gz DESTINATION share/man/man1)
install(DIRECTORY ${LW_PACKAGE_DIR}/icons/ DESTINATION share/icons)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/leafwright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME leafwright)
set(CPACK_PACKAGE_VENDOR Corvane)
set(CPACK_PACKAGE_CONTACT "Corvane <support@corvane.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make page-flipping books from photos and publish them")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "make page-flipping books from photos and publish them
 Leafwright collects photos, SWF movies and FLV videos, arranges them between a
 front and a back cover, gives the book a look and publishes it as one package
 plus an HTML page that plays it with page flipping in any browser.
 .
 The editor runs in a browser window; `leafwright publish` publishes books from
 the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "chromium | www-browser, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
