# Turns the symbol table into SymbolTable.inc, the rows of a C++ array that holds each symbol's SVG.
function(quellio_embed_symbols target table)
    find_path(QUELLIO_BOOTSTRAP_ICONS check-circle-fill.svg
        PATHS ${CMAKE_SYSTEM_PREFIX_PATH} PATH_SUFFIXES share/bootstrap-icons/svg
        DOC "The folder of the bootstrap-icons SVG files" REQUIRED)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")

    set(rows "")
    file(STRINGS "${table}" entries REGEX "^[a-z]")
    foreach(entry IN LISTS entries)
        separate_arguments(fields UNIX_COMMAND "${entry}")
        list(POP_FRONT fields name icon relative_size)
        file(READ "${QUELLIO_BOOTSTRAP_ICONS}/${icon}.svg" svg)
        string(APPEND rows "{\"${name}\", ${relative_size}, R\"svg(${svg})svg\"},\n")
    endforeach()

    set(folder "${CMAKE_CURRENT_BINARY_DIR}/symbols")
    file(CONFIGURE OUTPUT "${folder}/SymbolTable.inc" CONTENT "@rows@" @ONLY)
    target_include_directories(${target} PRIVATE "${folder}")
endfunction()
