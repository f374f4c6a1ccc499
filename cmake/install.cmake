# Installing Tavrel as a desktop program, and its Debian package.
#
#   cmake --install build/default            (prefix /usr/local by default)
#   make package                              (tavrel_<version>-1_<arch>.deb)
#
# The program finds Qt's translations and the fonts in the system's own
# places, so nothing but the binary, its desktop entry, icons, AppStream file,
# manual page and the licence needs installing.

include(GNUInstallDirs)

set(TAVREL_RELEASE_DATE "2026-12-22")
# AppStream takes screenshots only as web addresses: where the pictures of
# docs/ are published (over https, which software centres prefer).
set(TAVREL_SCREENSHOTS_URL "https://tavrel.example.org/screenshots" CACHE STRING
    "Web address under which docs/main-window.png, journal.png and about-window.png are published")
set(TAVREL_DATA_DIR "${PROJECT_SOURCE_DIR}/data")

configure_file("${TAVREL_DATA_DIR}/${TAVREL_APPSTREAM_ID}.metainfo.xml.in"
               "${PROJECT_BINARY_DIR}/${TAVREL_APPSTREAM_ID}.metainfo.xml" @ONLY)

# The machine-readable copyright file carries the licence text of LICENSE,
# from its permission notice on, each line indented and empty lines as " .".
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license)
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " TAVREL_LICENSE_TEXT " ${license}")
configure_file("${TAVREL_DATA_DIR}/copyright.in" "${PROJECT_BINARY_DIR}/copyright" @ONLY)

# The manual page (its version from the project's) and the Debian changelog,
# compressed as Debian wants them: at the highest level, without a time stamp.
configure_file("${TAVREL_DATA_DIR}/tavrel.1.in" "${PROJECT_BINARY_DIR}/tavrel.1" @ONLY)
set(gzipped)
foreach(page IN ITEMS "${PROJECT_BINARY_DIR}/tavrel.1" "${TAVREL_DATA_DIR}/changelog.Debian")
  get_filename_component(file "${page}" NAME)
  add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/${file}.gz"
    COMMAND gzip -9 -n -c "${page}" > "${PROJECT_BINARY_DIR}/${file}.gz"
    DEPENDS "${page}" VERBATIM)
  list(APPEND gzipped "${PROJECT_BINARY_DIR}/${file}.gz")
endforeach()
add_custom_target(tavrel_gzipped_docs ALL DEPENDS ${gzipped})

install(TARGETS tavrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES "${TAVREL_DATA_DIR}/${TAVREL_APPSTREAM_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_BINARY_DIR}/${TAVREL_APPSTREAM_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size IN ITEMS 16 32 48)
  install(FILES "${TAVREL_DATA_DIR}/tavrel-${size}.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tavrel.png)
endforeach()
install(FILES "${TAVREL_DATA_DIR}/tavrel.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES "${PROJECT_BINARY_DIR}/tavrel.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${PROJECT_BINARY_DIR}/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The Debian package's own files, which only the package installs: what
# lintian is told to let pass (and why, in the file itself) and the package's
# changelog. A plain `cmake --install` or `make install` leaves them out.
install(FILES "${TAVREL_DATA_DIR}/lintian/tavrel" DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_BINARY_DIR}/changelog.Debian.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)

# --- The Debian package -------------------------------------------------------
set(CPACK_GENERATOR "DEB")
# One package of everything an install puts in place and the Debian files.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME};/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_PACKAGE_NAME "tavrel")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tavrel Project")
set(CPACK_PACKAGE_CONTACT "Tavrel Project <tavrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solving quadratic equations (Russian interface)")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "tavrel")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/strip-comment.cmake")
set(CPACK_TAVREL_OBJCOPY "${CMAKE_OBJCOPY}")

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # tavrel_<version>-1_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The long description; dpkg shows the summary above it.
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrel solves equations ax^2 + bx + c = 0 with the decimal comma, computes
the coefficients of the reduced equation from its roots and keeps a journal
of the results that can be saved to and loaded from a text file. Its
interface is in Russian.
.
A solution window (menu «Вид», or the F3 key) writes the solution out as a
school does: the discriminant, the roots by the formula, the exact roots,
the check by Vieta's formulas, the factored form and the vertex, beside a
graph of the parabola that can be zoomed and moved. The steps can be copied
as text and the graph saved as a PNG or SVG picture.
.
The program writes only its journal log.txt and its four remembered choices
tavrel.ini, both in the folder it was started from, and a saved graph under
the name chosen for it.")
# The Qt libraries come from the binary's own links; the faces the window is
# drawn with and Qt's Russian texts are loaded at run time and named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n")

include(CPack)
