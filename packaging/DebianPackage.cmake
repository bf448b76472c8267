# The Debian package, made by `cpack -G DEB` from the install rules above, installs into /usr. Its library
# dependencies come from the executable, through dpkg-shlibdeps; what the program loads without linking it (Qt's X11
# platform plugin, the fonts it asks for by name, the text recognition library, which it opens by name so that a
# missing one leaves only recognition off, and its English data, and the desktop's opener of files and links) is named
# here.
set(QUELLIO_MAINTAINER "The Quellio developers <maintainers@quellio.invalid>"
    CACHE STRING "Maintainer of the Debian package, a name and an address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quellio)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUELLIO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(REGEX MATCH "^[0-9]+" tesseract_major "${Tesseract_VERSION}")
string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-image-formats-plugins, fonts-inter, fonts-jetbrains-mono, fonts-noto-color-emoji, "
    "libtesseract${tesseract_major} (>= ${Tesseract_VERSION}), tesseract-ocr-eng, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(QUELLIO_WEBSITE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUELLIO_WEBSITE}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard manager with a searchable history")
# Debian shows the description as it stands, so its lines are broken here.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quellio keeps a searchable history of what you copy (plain and rich text,\n"
    "links, images with their recognised text, colour codes, files) and shows it\n"
    "as a strip of cards on a global shortcut, Super+Shift+V by default. The\n"
    "chosen card is pasted into the application in front. Clips can be kept in\n"
    "pinboards, and the history can be written to an encrypted backup.\n"
    ".\n"
    "Quellio runs in an X11 session.")

# A package's documentation folder holds its changelog, in Debian's form, compressed like the manual page.
set(changelog "${PROJECT_BINARY_DIR}/doc/changelog")
file(CONFIGURE OUTPUT "${changelog}" CONTENT
    "quellio (${PROJECT_VERSION}) stable; urgency=medium\n\n  * The first release.\n\n -- ${QUELLIO_MAINTAINER}  Tue, 29 Dec 2026 00:00:00 +0000\n")
add_custom_command(
    OUTPUT "${changelog}.gz"
    COMMAND gzip -9 -n -k -f "${changelog}"
    DEPENDS "${changelog}"
    COMMENT "Compressing the changelog"
    VERBATIM)
add_custom_target(quellio-changelog ALL DEPENDS "${changelog}.gz")
install(FILES "${changelog}.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/quellio")

include(CPack)
