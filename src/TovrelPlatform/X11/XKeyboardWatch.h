#pragma once

#include <functional>

#include "TovrelCore/Base/Signal.h"
#include "TovrelPlatform/X11/XConnection.h"
#include "TovrelPlatform/X11/XKeyboard.h"

namespace quellio {

/// The keyboard as it is now, kept up to date from XKB's events on the main connection: a new keyboard, a new mapping
/// (`setxkbmap`) and a switch to another of the user's layouts. Main thread only.
class XKeyboardWatch {
public:
    /// Null without a display, and when the server lacks the XKB extension.
    static XKeyboardWatch* shared();

    const XKeyboard& keyboard() const { return keyboard_; }
    /// Reads the keyboard now, for a caller that must not act on a change whose event is still on its way.
    const XKeyboard& readAgain();
    /// Calls back after the mapping or the layout in use has changed.
    [[nodiscard]] Subscription observe(std::function<void()> onChange) const {
        return changed_.connect(std::move(onChange));
    }

private:
    XKeyboardWatch(XConnection& x, XKeyboard keyboard);
    void handle(const xcb_generic_event_t& event);

    XConnection& x_;
    XKeyboard keyboard_;
    std::uint8_t xkbEventType_ = 0;
    Signal<> changed_;
    Subscription events_;
};

}  // namespace quellio
