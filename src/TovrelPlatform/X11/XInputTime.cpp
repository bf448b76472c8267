#include "TovrelPlatform/X11/XInputTime.h"

#include <xcb/xinput.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XConnection.h"

namespace quellio::xInputTime {
namespace {

std::optional<xcb_timestamp_t> latestTime;

/// The time of a key or button of a person's, as a window gets it; nothing for any other event. Raw events, which
/// tell of presses anywhere on the desktop, do not count.
std::optional<xcb_timestamp_t> inputTime(const xcb_generic_event_t& event, std::uint8_t inputExtension) {
    switch (eventType(event)) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: return reinterpret_cast<const xcb_key_press_event_t&>(event).time;
        case XCB_GE_GENERIC: break;
        default: return std::nullopt;
    }
    const auto& input = reinterpret_cast<const xcb_input_button_press_event_t&>(event);
    if (inputExtension == 0 || input.extension != inputExtension) return std::nullopt;
    switch (input.event_type) {
        case XCB_INPUT_KEY_PRESS:
        case XCB_INPUT_KEY_RELEASE:
        case XCB_INPUT_BUTTON_PRESS:
        case XCB_INPUT_BUTTON_RELEASE:
        case XCB_INPUT_TOUCH_BEGIN:
        case XCB_INPUT_TOUCH_END: return input.time;
        default: return std::nullopt;
    }
}

/// Looks at Qt's events on their way in, and lets them all go on.
class Follower final : public QAbstractNativeEventFilter {
public:
    explicit Follower(std::uint8_t inputExtension) : inputExtension_(inputExtension) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        if (const auto time = inputTime(*static_cast<const xcb_generic_event_t*>(message), inputExtension_)) {
            latestTime = *time;
        }
        return false;
    }

private:
    std::uint8_t inputExtension_;
};

}  // namespace

void follow() {
    static bool isFollowing = false;
    if (isFollowing || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const XConnection* x = mainXConnection::ofQt();
    if (!x) return;
    isFollowing = true;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(x->get(), &xcb_input_id);
    // Never removed: it lives as long as Qt's connection.
    QCoreApplication::instance()->installNativeEventFilter(
        new Follower(input && input->present ? input->major_opcode : 0));
}

std::optional<xcb_timestamp_t> latest() {
    return latestTime;
}

xcb_timestamp_t timeOfAct(xcb_timestamp_t now, std::optional<xcb_timestamp_t> cause) {
    constexpr xcb_timestamp_t kCausingInputAge = 5000;  // milliseconds
    if (!cause || now == XCB_CURRENT_TIME || isEarlier(*cause, now - kCausingInputAge) || isEarlier(now, *cause)) {
        return now;
    }
    return *cause;
}

}  // namespace quellio::xInputTime
