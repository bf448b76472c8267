#pragma once

#include <memory>

class QMenu;

/// The standard editing commands, which act on whichever text field has the keyboard.
namespace quellio::MainEditMenu {

/// "Undo", "Redo", a separator, "Cut", "Copy", "Paste", "Select All". Main thread only.
std::unique_ptr<QMenu> makeEditMenu();

}  // namespace quellio::MainEditMenu
