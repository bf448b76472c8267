#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace quellio {

class AppModel;

/// The entries of the toolbar's round ellipsis button: new clip, new pinboard, the pause, the keyboard shortcuts, the
/// settings and quitting. Built afresh at each opening, so "Resume Now" shows exactly while capture is paused.
namespace ToolbarMoreMenu {

/// A menu that deletes itself when it closes. `quit` ends the application.
QMenu* build(AppModel& model, std::function<void()> quit, QWidget* parent);

}  // namespace ToolbarMoreMenu
}  // namespace quellio
