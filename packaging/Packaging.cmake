# How Quellio reaches a person's desktop: `cmake --install` into a prefix, or the relocatable Quellio.app.
include(GNUInstallDirs)

set(QUELLIO_ICON_SIZES 16 32 128 256 512)
set(icons_folder "${PROJECT_BINARY_DIR}/icons")
set(icons "")
foreach(size IN LISTS QUELLIO_ICON_SIZES)
    list(APPEND icons "${icons_folder}/icon_${size}x${size}.png")
endforeach()
add_custom_command(
    OUTPUT ${icons}
    COMMAND quellio --generate-icon "${icons_folder}"
    DEPENDS quellio
    COMMENT "Drawing the application icons"
    VERBATIM)
add_custom_target(quellio-icons ALL DEPENDS ${icons})

set(packaging "${PROJECT_SOURCE_DIR}/packaging")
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
foreach(size IN LISTS QUELLIO_ICON_SIZES)
    install(FILES "${icons_folder}/icon_${size}x${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME app.quellio.Quellio.png)
endforeach()
# The launcher entry names the executable where it is installed, which is known only now.
install(CODE "
    set(bindir \"${CMAKE_INSTALL_BINDIR}\")
    set(share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    set(template \"${packaging}/app.quellio.Quellio.desktop.in\")")
install(CODE [[
    set(QUELLIO_EXEC "\"${CMAKE_INSTALL_PREFIX}/${bindir}/quellio\"")
    set(entry "$ENV{DESTDIR}${share}/applications/app.quellio.Quellio.desktop")
    message(STATUS "Installing: ${entry}")
    configure_file("${template}" "${entry}" @ONLY)
]])
# The desktop reads its caches, not the files: bring them up to date, unless this is staging for a package.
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
