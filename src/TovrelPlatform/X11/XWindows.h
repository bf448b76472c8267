#pragma once

#include "TovrelPlatform/X11/XConnection.h"

/// Questions about, and requests for, the windows of any client.
namespace quellio::xWindows {

/// Whether Qt made this window for us.
bool isOurs(xcb_window_t window);
/// Whether the window exists and is on screen: neither minimised nor on another workspace.
bool isViewable(const XConnection& x, xcb_window_t window);

/// Whether a window of another client lies above this top-level window and overlaps it, so that the user sees only a
/// part of it, or none.
bool isCoveredByOthers(const XConnection& x, xcb_window_t window);

/// The top-level window with the input focus, which some toolkits give to a child of it.
xcb_window_t focused(const XConnection& x);
/// The application window that the window manager calls active, else the one with the input focus. None for overlays
/// and menus, which are nobody's application window.
xcb_window_t active(XConnection& x);

/// The active window and who said so.
struct ActiveWindow {
    xcb_window_t window = XCB_NONE;
    /// The running window manager's own window when the answer is its word, which it announces anew on the root at
    /// every change (`_NET_ACTIVE_WINDOW`); none when the answer is the input focus, of which nothing is announced.
    xcb_window_t manager = XCB_NONE;
};
ActiveWindow activeWithItsSource(XConnection& x);
/// Whether the window has gone from the screen and the manager has taken the keyboard back to a window of its own,
/// as a manager does that has no other window to hand it to. Its frame, which the server may hand the keyboard to as
/// the window goes, does not count: the manager has not acted yet.
bool hasLeftTheKeyboardToTheManager(const XConnection& x, xcb_window_t window, xcb_window_t manager);
/// Asks the window manager to raise and focus the window, or does so itself when none runs. False when it is gone.
bool activate(XConnection& x, xcb_window_t window);

}  // namespace quellio::xWindows
