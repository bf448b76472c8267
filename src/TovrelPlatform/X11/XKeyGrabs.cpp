#include "TovrelPlatform/X11/XKeyGrabs.h"

#include <algorithm>

#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Keys/KeyTable.h"
#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XKeyboard.h"
#include "TovrelPlatform/X11/Xkb.h"

namespace quellio {
namespace {

constexpr Logger kLog("hotkeys");

/// The rest of an event's state is the layout and the mouse buttons.
constexpr std::uint16_t kModifierBits = 0xFF;

/// Asks for mapping changes, and for a held key to repeat without releases in between. Answers the type of XKB's
/// events.
std::uint8_t listenToKeyboard(const XConnection& x) {
    if (!XKeyboard::read(x)) return 0;
    constexpr std::uint32_t kRepeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    x.reply(xcb_xkb_per_client_flags_reply,
            xcb_xkb_per_client_flags(x.get(), XCB_XKB_ID_USE_CORE_KBD, kRepeat, kRepeat, 0, 0, 0));
    constexpr std::uint16_t kEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr std::uint16_t kParts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events(x.get(), XCB_XKB_ID_USE_CORE_KBD, kEvents, 0, kEvents, kParts, kParts, nullptr);
    return xcb_get_extension_data(x.get(), &xcb_xkb_id)->first_event;
}

}  // namespace

std::vector<std::uint16_t> XKeyGrabs::Combination::states() const {
    std::vector<std::uint16_t> states;
    for (std::uint16_t locks = 0; locks <= lockMask; ++locks) {
        if ((locks & ~lockMask) == 0) states.push_back(modifierMask | locks);
    }
    return states;
}

XKeyGrabs* XKeyGrabs::shared() {
    XConnection* x = mainXConnection::get();
    if (!x || x->isBroken()) return nullptr;
    static XKeyGrabs grabs(*x);
    return &grabs;
}

XKeyGrabs::XKeyGrabs(XConnection& x)
    : x_(x),
      xkbEventType_(listenToKeyboard(x)),
      events_(mainXConnection::observe([this](const xcb_generic_event_t& event) { handle(event); })) {}

hotKeys::Registration XKeyGrabs::add(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers,
                                     std::function<void()> onPressed) {
    const auto keyboard = XKeyboard::read(x_);
    if (!keyboard) return {.status = hotkeyStatus::kNoEventHandler};
    const auto key = keyTable::xKeycode(keyCode);
    const auto mask = keyboard->maskOf(modifiers);
    if (!key || !mask || !keyboard->hasKey(*key)) return {.status = hotkeyStatus::kInvalidKey};

    const Combination combination{*key, *mask, keyboard->lockMask()};
    // The server would let us replace a grab of our own.
    const bool isOurs =
        std::ranges::any_of(grabs_, [&](const auto& entry) { return entry.second.combination == combination; });
    if (isOurs || !grab(combination)) return {.status = hotkeyStatus::kAlreadyTaken};
    grabs_.emplace(++lastHandle_, Grab{combination, modifiers, std::move(onPressed)});
    return {.status = hotkeyStatus::kSuccess, .handle = lastHandle_};
}

void XKeyGrabs::remove(hotKeys::Handle handle) {
    if (const auto removed = grabs_.extract(handle)) ungrab(removed.mapped().combination);
}

void XKeyGrabs::whileLifted(const std::function<void()>& action) {
    for (const auto& [handle, entry] : grabs_) ungrab(entry.combination);
    // A hot key that is still held has the whole keyboard.
    xcb_ungrab_keyboard(x_.get(), XCB_CURRENT_TIME);
    heldKey_.reset();
    action();
    for (const auto& [handle, entry] : grabs_) {
        if (!grab(entry.combination)) kLog.error("Another application took a hot key while it was lifted");
    }
}

bool XKeyGrabs::grab(const Combination& combination) {
    const bool isGrabbed = std::ranges::all_of(combination.states(), [&](std::uint16_t state) {
        return x_.succeeded(xcb_grab_key_checked(x_.get(), false, x_.root(), state, combination.key,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    });
    if (!isGrabbed) ungrab(combination);
    return isGrabbed;
}

void XKeyGrabs::ungrab(const Combination& combination) {
    for (const std::uint16_t state : combination.states()) xcb_ungrab_key(x_.get(), combination.key, x_.root(), state);
    x_.sync();
}

void XKeyGrabs::handle(const xcb_generic_event_t& event) {
    const std::uint8_t type = eventType(event);
    const auto& keyEvent = reinterpret_cast<const xcb_key_press_event_t&>(event);
    if (type == XCB_KEY_PRESS) {
        handlePress(keyEvent);
    } else if (type == XCB_KEY_RELEASE) {
        if (heldKey_ == keyEvent.detail) heldKey_.reset();
    } else if (xkbEventType_ != 0 && type == xkbEventType_) {
        renewForNewMapping();
    }
}

void XKeyGrabs::handlePress(const xcb_key_press_event_t& press) {
    if (heldKey_ == press.detail) return;
    const auto pressed = std::ranges::find_if(grabs_, [&](const auto& entry) {
        const Combination& combination = entry.second.combination;
        return combination.key == press.detail &&
               combination.modifierMask == (press.state & kModifierBits & ~combination.lockMask);
    });
    // The grab ends with the release of the key that began it, so that is the only release we are sure to see.
    if (pressed == grabs_.end() || heldKey_) return;
    heldKey_ = press.detail;
    const auto action = pressed->second.onPressed;  // a copy, since it may remove its own hot key
    action();
}

void XKeyGrabs::renewForNewMapping() {
    if (grabs_.empty()) return;
    const auto keyboard = XKeyboard::read(x_);
    if (!keyboard) return;
    for (auto& [handle, entry] : grabs_) {
        const auto mask = keyboard->maskOf(entry.modifiers);
        if (!mask) continue;
        const Combination renewed{entry.combination.key, *mask, keyboard->lockMask()};
        if (renewed == entry.combination) continue;
        ungrab(std::exchange(entry.combination, renewed));
        if (!grab(renewed)) kLog.error("A hot key is taken under the new keyboard mapping");
    }
}

}  // namespace quellio
