#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quellio::desktopSession {

/// Call before creating the application object: puts Qt on X11 with fractional scale factors. Answers a message for the
/// user when there is no display, where Qt would abort.
[[nodiscard]] std::optional<std::string> prepare();

/// Call once the application object exists. When the X server goes away, Qt ends the process by itself while worker
/// threads still run, and they crash on what it tears down. This calls `onLost` before, on the main thread, and then
/// ends the process with status 1 without running the destructors of static objects.
void endInOrderWhenDisplayIsLost(std::function<void()> onLost);

/// Whether X11 is only a guest here, so that most windows are beyond our reach.
bool isWayland();

}  // namespace quellio::desktopSession
