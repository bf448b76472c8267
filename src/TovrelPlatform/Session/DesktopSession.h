#pragma once

#include <optional>
#include <string>

namespace quellio::desktopSession {

/// Call before creating the application object: puts Qt on X11 with fractional scale factors. Answers a message for the
/// user when there is no display, where Qt would abort.
[[nodiscard]] std::optional<std::string> prepare();

/// Whether X11 is only a guest here, so that most windows are beyond our reach.
bool isWayland();

}  // namespace quellio::desktopSession
