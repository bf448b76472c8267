# How Quellio reaches a person's desktop: `cmake --install` into a prefix, the Debian package made from the same rules
# (`cpack -G DEB`, which scripts/package runs), or the relocatable Quellio.app.
include(GNUInstallDirs)

set(packaging "${PROJECT_SOURCE_DIR}/packaging")

# The icon theme's sizes and a scalable icon, drawn by the program's own icon code.
add_executable(quellio-desktop-icons "${packaging}/DesktopIcons.cpp")
target_link_libraries(quellio-desktop-icons PRIVATE TovrelServices)
set(icons_folder "${PROJECT_BINARY_DIR}/hicolor")
set(icons "${icons_folder}/scalable/apps/app.quellio.Quellio.svg")
foreach(size IN ITEMS 16 24 32 48 64 128 256 512)
    list(APPEND icons "${icons_folder}/${size}x${size}/apps/app.quellio.Quellio.png")
endforeach()
add_custom_command(
    OUTPUT ${icons}
    COMMAND quellio-desktop-icons "${icons_folder}"
    DEPENDS quellio-desktop-icons
    COMMENT "Drawing the application icons"
    VERBATIM)

# Debian wants manual pages compressed, and the same bytes from every build.
set(manual "${PROJECT_BINARY_DIR}/man/quellio.1.gz")
add_custom_command(
    OUTPUT "${manual}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/man"
    COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" "${packaging}/quellio.1" "${manual}"
    DEPENDS "${packaging}/quellio.1"
    COMMENT "Compressing the manual page"
    VERBATIM)
add_custom_target(quellio-desktop-files ALL DEPENDS ${icons} "${manual}")

# The screenshot needs an address of its own: the web site's copy of docs/panel.png.
set(QUELLIO_WEBSITE_ELEMENTS "")
if(QUELLIO_WEBSITE)
    string(CONCAT QUELLIO_WEBSITE_ELEMENTS
        "  <url type=\"homepage\">${QUELLIO_WEBSITE}</url>\n"
        "  <screenshots>\n"
        "    <screenshot type=\"default\">\n"
        "      <caption>The panel of cards, opened over the desktop</caption>\n"
        "      <image>${QUELLIO_WEBSITE}/panel.png</image>\n"
        "    </screenshot>\n"
        "  </screenshots>\n")
endif()
set(metainfo "${PROJECT_BINARY_DIR}/app.quellio.Quellio.metainfo.xml")
configure_file("${packaging}/app.quellio.Quellio.metainfo.xml.in" "${metainfo}" @ONLY)

set(bundle "${PROJECT_BINARY_DIR}/Quellio.app")
file(GLOB_RECURSE bundle_resources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/*")
add_custom_command(
    OUTPUT "${bundle}/manifest.sha256"
    COMMAND "${CMAKE_COMMAND}" "-DEXECUTABLE=$<TARGET_FILE:quellio>" "-DRESOURCES=${PROJECT_BINARY_DIR}/share/quellio"
            "-DICONS=${icons_folder}" "-DBUNDLE=${bundle}" "-DVERSION=${PROJECT_VERSION}"
            "-DBUILD_NUMBER=${QUELLIO_BUILD_NUMBER}" -P "${packaging}/MakeBundle.cmake"
    DEPENDS quellio ${icons} ${bundle_resources} "${packaging}/MakeBundle.cmake"
    COMMENT "Making Quellio.app"
    VERBATIM)
add_custom_target(Quellio.app DEPENDS "${bundle}/manifest.sha256")

# An installed Quellio is in no bundle: it never offers to move itself.
install(TARGETS quellio RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${PROJECT_BINARY_DIR}/share/quellio" DESTINATION "${CMAKE_INSTALL_DATADIR}")
install(FILES "${packaging}/app.quellio.Quellio.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(DIRECTORY "${icons_folder}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${manual}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${packaging}/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/quellio")
# The launcher entry names the executable where it is installed, which is known only now. It goes into the install
# manifest like every other file, so that removing the files listed there removes Quellio from the launcher too.
install(CODE "
    set(bindir \"${CMAKE_INSTALL_BINDIR}\")
    set(share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    set(template \"${packaging}/app.quellio.Quellio.desktop.in\")")
install(CODE [[
    set(QUELLIO_EXEC "\"${CMAKE_INSTALL_PREFIX}/${bindir}/quellio\"")
    set(entry "$ENV{DESTDIR}${share}/applications/app.quellio.Quellio.desktop")
    message(STATUS "Installing: ${entry}")
    configure_file("${template}" "${entry}" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
]])
# The desktop reads its caches, not the files: bring them up to date, unless this is staging for a package, whose
# installation has Debian's triggers do it.
install(CODE [[
    if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
        find_program(update_mime update-mime-database)
        if(update_mime)
            execute_process(COMMAND "${update_mime}" "${share}/mime")
        endif()
        find_program(update_desktop update-desktop-database)
        if(update_desktop)
            execute_process(COMMAND "${update_desktop}" "${share}/applications")
        endif()
    endif()
]])

# Removes every file that the last `cmake --install` of this build folder wrote, and the desktop's caches' mentions.
add_custom_target(uninstall
    COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt"
            -P "${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake"
    COMMENT "Removing the installed files of install_manifest.txt"
    VERBATIM)

include("${packaging}/DebianPackage.cmake")
