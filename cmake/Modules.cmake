set(QUELLIO_STANDARD_HEADERS
    <algorithm> <array> <chrono> <filesystem> <functional> <map> <memory> <optional> <set> <string> <unordered_map>
    <unordered_set> <variant> <vector>)
set(QUELLIO_QT_HEADERS <QCoreApplication> <QImage> <QPointer> <QString> <QTimer>)
set(QUELLIO_WIDGET_HEADERS <QAccessible> <QApplication> <QKeyEvent> <QPainter> <QPainterPath> <QWidget>)

# Hands build settings to one source as string macros, so that changing them recompiles nothing else.
function(quellio_pass_settings source)
    foreach(setting IN LISTS ARGN)
        set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS "${setting}=\"${${setting}}\"")
    endforeach()
endfunction()

# A static library of every source below the current folder.
function(quellio_add_module name)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    if(NOT sources)
        file(CONFIGURE OUTPUT Empty.cpp CONTENT "")
        set(sources "${CMAKE_CURRENT_BINARY_DIR}/Empty.cpp")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
endfunction()
