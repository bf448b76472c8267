#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"

namespace quellio {

/// An X server with several monitors, as Xvfb cannot have them: Xorg with its dummy video driver and one RandR output
/// for each screen, DUMMY0, DUMMY1 and on, so that Qt, the window manager and xrandr see real outputs. Openbox manages
/// it. It needs root, Xorg and its dummy driver; `whyUnavailable()` says what is missing.
class MultiScreenServer {
public:
    /// Each screen is "WIDTHxHEIGHT", right of the one before, or "WIDTHxHEIGHT+X+Y". A width is rounded up to a
    /// multiple of 8, as the modes are. Ready for clients when the constructor returns; throws when it cannot start.
    explicit MultiScreenServer(const std::vector<std::string>& screens);

    /// Why no such server can run here, or nothing when it can.
    static std::optional<std::string> whyUnavailable();

    /// The value for DISPLAY.
    const std::string& display() const { return display_; }

private:
    TemporaryFolder folder_;
    std::optional<ChildProcess> server_;
    std::string display_;
    std::optional<ChildProcess> windowManager_;
};

}  // namespace quellio
