#include "TovrelPlatform/Keys/SyntheticKeys.h"

#include <xcb/xtest.h>

#include <climits>
#include <ranges>

#include "TovrelPlatform/Session/DesktopSession.h"
#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XKeyGrabs.h"
#include "TovrelPlatform/X11/XKeyboard.h"

namespace quellio::syntheticKeys {
namespace {

/// The keys to press, in order; empty when this keyboard lacks one of them.
std::vector<xcb_keycode_t> chordFor(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers,
                                    const XKeyboard& keyboard) {
    std::vector<xcb_keycode_t> chord;
    for (const ModifierKeyChoice modifier : modifiers) {
        const auto key = keyboard.keyForModifier(modifier);
        if (!key) return {};
        chord.push_back(*key);
    }
    const auto key = keyboard.keyFor(keyCode);
    if (!key) return {};
    chord.push_back(*key);
    return chord;
}

std::vector<xcb_keycode_t> heldKeys(const XConnection& x) {
    const auto keymap = x.reply(xcb_query_keymap_reply, xcb_query_keymap(x.get()));
    if (!keymap) return {};
    std::vector<xcb_keycode_t> keys;
    for (std::size_t key = 0; key < sizeof keymap->keys * CHAR_BIT; ++key) {
        if (keymap->keys[key / CHAR_BIT] & (1 << key % CHAR_BIT)) keys.push_back(static_cast<xcb_keycode_t>(key));
    }
    return keys;
}

bool sendChord(const XConnection& x, const std::vector<xcb_keycode_t>& chord) {
    std::vector<xcb_void_cookie_t> requests;
    const auto send = [&](std::uint8_t type, xcb_keycode_t key) {
        requests.push_back(xcb_test_fake_input_checked(x.get(), type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0));
    };
    // Held keys would join the chord. They are not pressed again afterwards: one that the user let go of meanwhile
    // would stay down for good.
    for (const xcb_keycode_t key : heldKeys(x)) send(XCB_KEY_RELEASE, key);
    for (const xcb_keycode_t key : chord) send(XCB_KEY_PRESS, key);
    for (const xcb_keycode_t key : chord | std::views::reverse) send(XCB_KEY_RELEASE, key);

    bool isSent = true;
    for (const xcb_void_cookie_t request : requests) isSent &= x.succeeded(request);
    return isSent;
}

}  // namespace

bool areAvailable() {
    const XConnection* x = mainXConnection::get();
    return x && x->hasExtension(xcb_test_id) && !desktopSession::isWayland();
}

bool post(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers) {
    XKeyGrabs* grabs = XKeyGrabs::shared();
    if (!grabs || !areAvailable()) return false;
    const XConnection& x = *mainXConnection::get();
    const auto keyboard = XKeyboard::read(x);
    if (!keyboard) return false;
    const std::vector<xcb_keycode_t> chord = chordFor(keyCode, modifiers, *keyboard);
    if (chord.empty()) return false;

    bool isSent = false;
    grabs->whileLifted([&] { isSent = sendChord(x, chord); });
    return isSent;
}

}  // namespace quellio::syntheticKeys
