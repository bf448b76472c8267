#include "TovrelPlatform/X11/XKeyboardFocus.h"

#include <algorithm>

#include "TovrelPlatform/X11/MainXConnection.h"

namespace quellio {
namespace {

bool setFocus(const XConnection& x, xcb_window_t window, xcb_timestamp_t time) {
    return x.succeeded(xcb_set_input_focus_checked(x.get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, time));
}

}  // namespace

XKeyboardFocus& XKeyboardFocus::shared() {
    static XKeyboardFocus focus;
    return focus;
}

void XKeyboardFocus::take(xcb_window_t overlay) {
    XConnection* x = mainXConnection::get();
    if (!x) return;
    if (!isOverlay(overlay)) overlays_.push_back(overlay);
    const xcb_window_t holder = x->inputFocus();
    if (!isOverlay(holder)) lender_ = holder;
    focus(*x, overlays_.back());
}

void XKeyboardFocus::giveBack(xcb_window_t overlay) {
    if (std::erase(overlays_, overlay) == 0) return;
    XConnection& x = *mainXConnection::get();
    if (x.inputFocus() != overlay) return;  // the user has already moved on
    if (overlays_.empty()) {
        returnToLender(x, overlay);
    } else {
        focus(x, overlays_.back());
    }
}

bool XKeyboardFocus::isOverlay(xcb_window_t window) const {
    return std::ranges::find(overlays_, window) != overlays_.end();
}

void XKeyboardFocus::focus(XConnection& x, xcb_window_t window) {
    takenAt_ = x.serverTime();
    setFocus(x, window, takenAt_);
}

void XKeyboardFocus::returnToLender(XConnection& x, xcb_window_t overlay) const {
    // The server drops a focus request that is older than the last one. Dated back to when we took the keyboard, ours
    // cannot beat the window manager's answer to the very click that dismissed the overlay.
    setFocus(x, lender_, takenAt_);
    if (x.inputFocus() != overlay || setFocus(x, lender_, XCB_CURRENT_TIME)) return;
    setFocus(x, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);  // the lender is gone: the manager picks a window
}

}  // namespace quellio
