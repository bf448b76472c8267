#include "TovrelPlatform/X11/XKeyGrabs.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>

#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Keys/KeyTable.h"
#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/Xkb.h"

namespace quellio {
namespace {

constexpr Logger kLog("hotkeys");

/// The rest of an event's state is the layout and the mouse buttons.
constexpr std::uint16_t kModifierBits = 0xFF;

/// Asks for a held key to repeat without releases in between.
void askForDetectableRepeat(const XConnection& x) {
    constexpr std::uint32_t kRepeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    x.reply(xcb_xkb_per_client_flags_reply,
            xcb_xkb_per_client_flags(x.get(), XCB_XKB_ID_USE_CORE_KBD, kRepeat, kRepeat, 0, 0, 0));
}

}  // namespace

std::string XKeyGrabs::Combination::inWords(std::uint32_t keyCode) const {
    constexpr std::array<const char*, 8> kModifierNames = {"Shift", "Lock", "Control", "Mod1",
                                                           "Mod2",  "Mod3", "Mod4",    "Mod5"};
    std::array<char, 64> name{'?'};
    if (const auto symbol = keyTable::usSymbol(keyCode)) xkb_keysym_get_name(*symbol, name.data(), name.size());
    std::vector<std::string> modifiers;
    for (std::size_t bit = 0; bit < kModifierNames.size(); ++bit) {
        if (modifierMask & (1U << bit)) modifiers.emplace_back(kModifierNames[bit]);
    }
    return text::concat("keysym=", name.data(), " keycode=", static_cast<int>(key),
                        " modifiers=", modifiers.empty() ? "none" : text::joined(modifiers, "+"));
}

std::vector<std::uint16_t> XKeyGrabs::Combination::states() const {
    std::vector<std::uint16_t> states;
    for (std::uint16_t locks = 0; locks <= lockMask; ++locks) {
        if ((locks & ~lockMask) == 0) states.push_back(modifierMask | locks);
    }
    return states;
}

XKeyGrabs* XKeyGrabs::shared() {
    XConnection* x = mainXConnection::get();
    XKeyboardWatch* keyboard = XKeyboardWatch::shared();
    if (!x || x->isBroken() || !keyboard) return nullptr;
    static XKeyGrabs grabs(*x, *keyboard);
    return &grabs;
}

XKeyGrabs::XKeyGrabs(XConnection& x, XKeyboardWatch& keyboard)
    : x_(x),
      keyboard_(keyboard),
      events_(mainXConnection::observe([this](const xcb_generic_event_t& event) { handle(event); })),
      keyboardChanges_(keyboard.observe([this] { renewForNewKeyboard(); })) {
    askForDetectableRepeat(x);
}

hotKeys::Registration XKeyGrabs::add(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers,
                                     std::function<void()> onPressed) {
    const std::optional<Combination> combination = combinationOf(keyboard_.readAgain(), keyCode, modifiers);
    if (!combination) return {.status = hotkeyStatus::kInvalidKey};
    // The server would let us replace a grab of our own.
    const bool isOurs =
        std::ranges::any_of(grabs_, [&](const auto& entry) { return entry.second.combination == *combination; });
    if (isOurs || !grab(*combination)) {
        return {.status = hotkeyStatus::kAlreadyTaken, .grab = combination->inWords(keyCode)};
    }
    grabs_.emplace(++lastHandle_, Grab{*combination, keyCode, modifiers, std::move(onPressed)});
    return {.status = hotkeyStatus::kSuccess, .handle = lastHandle_, .grab = combination->inWords(keyCode)};
}

std::optional<XKeyGrabs::Combination> XKeyGrabs::combinationOf(const XKeyboard& keyboard, std::uint32_t keyCode,
                                                               const std::vector<ModifierKeyChoice>& modifiers) {
    const auto key = keyboard.keyFor(keyCode);
    const auto mask = keyboard.maskOf(modifiers);
    if (!key || !mask) return std::nullopt;
    return Combination{*key, *mask, keyboard.lockMask()};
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
    std::vector<hotKeys::Handle> changed;
    for (auto& [handle, entry] : grabs_) {
        if (!entry.isHeld) continue;
        if (grabAgain(entry)) changed.push_back(handle);
        if (!entry.isHeld) kLog.error("Another application took a hot key while it was lifted");
    }
    tell(changed);
}

bool XKeyGrabs::grabAgain(Grab& entry) {
    return std::exchange(entry.isHeld, grab(entry.combination)) != entry.isHeld;
}

// Told once every grab is done, since the one told may register its hot keys anew.
void XKeyGrabs::tell(const std::vector<hotKeys::Handle>& changed) {
    for (const hotKeys::Handle handle : changed) {
        const auto entry = grabs_.find(handle);
        if (entry == grabs_.end()) continue;
        statusChanged_.send(handle, entry->second.isHeld ? hotkeyStatus::kSuccess : hotkeyStatus::kAlreadyTaken);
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

// A hot key that another client holds under the new layout is tried again at every later change, and comes back once
// its combination is free.
void XKeyGrabs::renewForNewKeyboard() {
    std::vector<hotKeys::Handle> changed;
    for (auto& [handle, entry] : grabs_) {
        const std::optional<Combination> renewed = combinationOf(keyboard_.keyboard(), entry.keyCode, entry.modifiers);
        if (!renewed || (*renewed == entry.combination && entry.isHeld)) continue;
        const bool isNewKey = *renewed != entry.combination;
        if (entry.isHeld) ungrab(entry.combination);
        entry.combination = *renewed;
        const bool isChanged = grabAgain(entry);
        if (isChanged) changed.push_back(handle);
        if (!isNewKey && !isChanged) continue;
        if (entry.isHeld) {
            kLog.info("Grabbed hotkey ", renewed->inWords(entry.keyCode), " for the keyboard's new mapping");
        } else {
            kLog.error("A hot key is taken under the keyboard's new mapping: ", renewed->inWords(entry.keyCode), ": ",
                       hotKeys::failureInWords(hotkeyStatus::kAlreadyTaken));
        }
    }
    tell(changed);
}

}  // namespace quellio
