#pragma once

#include <vector>

#include "TovrelPlatform/X11/XConnection.h"

namespace quellio {

/// Lends the keyboard to our overlays behind the window manager's back, and returns it. Main thread only.
class XKeyboardFocus {
public:
    static XKeyboardFocus& shared();

    /// Gives the keyboard to a mapped overlay; to one shown after it, if there is one.
    void take(xcb_window_t overlay);
    /// Call before the overlay is unmapped, or the window manager sees the focus fall to nothing and picks a window.
    void giveBack(xcb_window_t overlay);

private:
    bool isOverlay(xcb_window_t window) const;
    void focus(XConnection& x, xcb_window_t window);
    void returnToLender(XConnection& x, xcb_window_t overlay) const;

    /// In the order in which they were shown.
    std::vector<xcb_window_t> overlays_;
    xcb_window_t lender_ = XCB_NONE;
    xcb_timestamp_t takenAt_ = XCB_CURRENT_TIME;
};

}  // namespace quellio
