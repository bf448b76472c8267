#include "TovrelPlatform/X11/XKeyboardWatch.h"

#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/Xkb.h"

namespace quellio {
namespace {

/// Asks for XKB's events about the mapping, and about the layout in use but not every other change of state, which
/// each press of a modifier would send.
std::uint8_t listenToKeyboard(const XConnection& x) {
    constexpr std::uint16_t kWholeEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr std::uint16_t kEvents = kWholeEvents | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr std::uint16_t kParts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectState = XCB_XKB_STATE_PART_GROUP_STATE;
    details.stateDetails = XCB_XKB_STATE_PART_GROUP_STATE;
    xcb_xkb_select_events_aux(x.get(), XCB_XKB_ID_USE_CORE_KBD, kEvents, 0, kWholeEvents, kParts, kParts, &details);
    return xcb_get_extension_data(x.get(), &xcb_xkb_id)->first_event;
}

}  // namespace

XKeyboardWatch* XKeyboardWatch::shared() {
    static const std::unique_ptr<XKeyboardWatch> watch = []() -> std::unique_ptr<XKeyboardWatch> {
        XConnection* x = mainXConnection::get();
        if (!x || x->isBroken()) return nullptr;
        std::optional<XKeyboard> keyboard = XKeyboard::read(*x);
        if (!keyboard) return nullptr;
        return std::unique_ptr<XKeyboardWatch>(new XKeyboardWatch(*x, std::move(*keyboard)));
    }();
    return watch.get();
}

XKeyboardWatch::XKeyboardWatch(XConnection& x, XKeyboard keyboard)
    : x_(x),
      keyboard_(std::move(keyboard)),
      xkbEventType_(listenToKeyboard(x)),
      events_(mainXConnection::observe([this](const xcb_generic_event_t& event) { handle(event); })) {}

const XKeyboard& XKeyboardWatch::readAgain() {
    if (std::optional<XKeyboard> keyboard = XKeyboard::read(x_)) keyboard_ = std::move(*keyboard);
    return keyboard_;
}

void XKeyboardWatch::handle(const xcb_generic_event_t& event) {
    if (eventType(event) != xkbEventType_) return;
    // Every XKB event has its own kind in the byte after the type.
    const auto& state = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
    if (state.xkbType == XCB_XKB_STATE_NOTIFY) {
        if (state.group == keyboard_.currentLayout()) return;
        keyboard_.setCurrentLayout(state.group);
    } else if (state.xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || state.xkbType == XCB_XKB_MAP_NOTIFY) {
        readAgain();
    } else {
        return;
    }
    changed_.send();
}

}  // namespace quellio
