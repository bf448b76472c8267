#include "TovrelPlatform/Windows/KeyboardGrab.h"

#include <QWindow>

#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XInputTime.h"

namespace quellio {
namespace {

constexpr Logger kLog("hotkeys");

/// A window manager holds the keyboard for a moment as it moves the focus or shows its own switcher.
constexpr std::chrono::milliseconds kRetryInterval{50};
constexpr int kTries = 30;

std::string_view grabStatusName(std::uint8_t status) {
    switch (status) {
        case XCB_GRAB_STATUS_ALREADY_GRABBED: return "AlreadyGrabbed";
        case XCB_GRAB_STATUS_INVALID_TIME: return "GrabInvalidTime";
        case XCB_GRAB_STATUS_NOT_VIEWABLE: return "GrabNotViewable";
        case XCB_GRAB_STATUS_FROZEN: return "GrabFrozen";
        default: return "an unknown status";
    }
}

/// The time of the key or click that asked for the grab, for the first try; the server's time now for a try again,
/// since the grab that held us up was no act of the person's that should end ours.
xcb_timestamp_t timeOfTry(bool isFirst) {
    XConnection* clock = mainXConnection::get();
    const xcb_timestamp_t now = clock ? clock->serverTime() : XCB_CURRENT_TIME;
    return isFirst ? xInputTime::timeOfAct(now, xInputTime::latest()) : now;
}

}  // namespace

KeyboardGrab::KeyboardGrab(QWindow& window, std::function<void()> onRefused)
    : window_(&window), onRefused_(std::move(onRefused)), triesLeft_(kTries) {
    xInputTime::follow();
    retry_.setInterval(kRetryInterval);
    QObject::connect(&retry_, &QTimer::timeout, [this] { tryToGrab(); });
    tryToGrab();
}

KeyboardGrab::~KeyboardGrab() {
    if (!isHeld_) return;
    const XConnection& x = *mainXConnection::ofQt();
    xcb_ungrab_keyboard(x.get(), XCB_CURRENT_TIME);
    x.flush();
}

void KeyboardGrab::tryToGrab() {
    // On Qt's connection, so that the keys arrive as Qt's own key events to the window.
    const XConnection* x = mainXConnection::ofQt();
    if (!x || !window_) return retry_.stop();
    const bool isFirst = triesLeft_-- == kTries;
    const auto answer = x->reply(xcb_grab_keyboard_reply,
                                 xcb_grab_keyboard(x->get(), false, static_cast<xcb_window_t>(window_->winId()),
                                                   timeOfTry(isFirst), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    isHeld_ = answer && answer->status == XCB_GRAB_STATUS_SUCCESS;
    if (isHeld_ || !answer || triesLeft_ == 0) retry_.stop();
    if (isHeld_) return;
    if (!answer) return kLog.error("Could not hold the keyboard: the window is gone");
    if (triesLeft_ > 0) return retry_.start();
    kLog.error("Could not hold the keyboard: X answered ", grabStatusName(answer->status));
    if (const auto refused = onRefused_) refused();
}

}  // namespace quellio
