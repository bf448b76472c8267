#include "TovrelPlatform/Windows/KeyboardGrab.h"

#include <QWindow>

#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/X11/MainXConnection.h"

namespace quellio {
namespace {

constexpr Logger kLog("hotkeys");

std::string_view grabStatusName(std::uint8_t status) {
    switch (status) {
        case XCB_GRAB_STATUS_ALREADY_GRABBED: return "AlreadyGrabbed";
        case XCB_GRAB_STATUS_INVALID_TIME: return "GrabInvalidTime";
        case XCB_GRAB_STATUS_NOT_VIEWABLE: return "GrabNotViewable";
        case XCB_GRAB_STATUS_FROZEN: return "GrabFrozen";
        default: return "an unknown status";
    }
}

}  // namespace

KeyboardGrab::KeyboardGrab(QWindow& window) {
    // On Qt's connection, so that the keys arrive as Qt's own key events to the window.
    const XConnection* x = mainXConnection::ofQt();
    if (!x) return;
    const auto answer = x->reply(xcb_grab_keyboard_reply,
                                 xcb_grab_keyboard(x->get(), false, static_cast<xcb_window_t>(window.winId()),
                                                   XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    isHeld_ = answer && answer->status == XCB_GRAB_STATUS_SUCCESS;
    if (!answer) {
        kLog.error("Could not hold the keyboard: the window is gone");
    } else if (!isHeld_) {
        kLog.error("Could not hold the keyboard: X answered ", grabStatusName(answer->status));
    }
}

KeyboardGrab::~KeyboardGrab() {
    if (!isHeld_) return;
    const XConnection& x = *mainXConnection::ofQt();
    xcb_ungrab_keyboard(x.get(), XCB_CURRENT_TIME);
    x.flush();
}

}  // namespace quellio
