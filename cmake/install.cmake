# Installing Tavrel as a desktop program, and its Debian package.
#
#   cmake --install build/default            (prefix /usr/local by default)
#   make package                              (tavrel_<version>-1_<arch>.deb)
#
# The program finds Qt's translations and the fonts in the system's own
# places, so nothing but the binary, its desktop entry, icons and AppStream
# file need installing.

include(GNUInstallDirs)

# The AppStream id; its file is installed under that name.
set(TAVREL_APPSTREAM_ID "org.example.tavrel")
set(TAVREL_DATA_DIR "${PROJECT_SOURCE_DIR}/data")

install(TARGETS tavrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES "${TAVREL_DATA_DIR}/tavrel.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${TAVREL_DATA_DIR}/tavrel.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME ${TAVREL_APPSTREAM_ID}.metainfo.xml)

foreach(size IN ITEMS 16 32 48)
  install(FILES "${TAVREL_DATA_DIR}/tavrel-${size}.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tavrel.png)
endforeach()
install(FILES "${TAVREL_DATA_DIR}/tavrel.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# --- The Debian package -------------------------------------------------------
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tavrel")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tavrel Project")
set(CPACK_PACKAGE_CONTACT "Tavrel Project <tavrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solving quadratic equations (Russian interface)")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "tavrel")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # tavrel_1.02-1_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The long description; dpkg shows the summary above it.
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrel solves equations ax^2 + bx + c = 0 with the decimal comma, computes
the coefficients of the reduced equation from its roots and keeps a journal
of the results that can be saved to and loaded from a text file. Its
interface is in Russian.")
# The Qt libraries come from the binary's own links; the faces the window is
# drawn with and Qt's Russian texts are loaded at run time and named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n")

include(CPack)
