#pragma once

#include <functional>
#include <string_view>

#include "TovrelCore/Base/Signal.h"
#include "TovrelPlatform/X11/XConnection.h"

namespace quellio {

/// Follows who owns a manager selection of our screen, such as the compositor's. Main thread only.
class XSelectionWatch {
public:
    /// The screen's number is appended to `namePrefix`.
    XSelectionWatch(std::string_view namePrefix, std::function<void()> onOwnerChanged);

    /// None without an owner, and without a display.
    xcb_window_t owner() const { return owner_; }

private:
    xcb_window_t owner_ = XCB_NONE;
    Subscription events_;
};

}  // namespace quellio
