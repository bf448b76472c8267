/*
 * Sends key presses through a real X server and checks what the program makes of them. HotKey
 * counts how often a global shortcut fires, KeyRecorder collects what reaches a focused window,
 * and Layout switches the keyboard for the length of a scope. Keyboard, locks and grabs belong to
 * the server and outlast a test, so each change has to be undone. Two numberings meet here: X key
 * codes name positions, while the stored key codes are the program's own. X events arrive late,
 * which is why the helpers synchronise and drain them before anything is counted.
 */
#include <gmock/gmock.h>
#include <xcb/xtest.h>

#include <QKeyEvent>

#include "Support/Core/ChildProcess.h"
#include "Support/EventLoop.h"
#include "Support/UserInput.h"
#include "TovrelCore/Shortcuts/HotkeyRecorderValidator.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Keys/HotKeys.h"
#include "TovrelPlatform/Keys/KeyPress.h"
#include "TovrelPlatform/Keys/KeyTable.h"
#include "TovrelPlatform/Keys/SyntheticKeys.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XKeyboard.h"
#include "TovrelPlatform/X11/Xkb.h"

namespace quellio {
namespace {

using enum ModifierKeyChoice;
using Modifiers = std::vector<ModifierKeyChoice>;

/// Sets the layouts, and which of them is in use, until the end of the test.
struct Layout {
    explicit Layout(const std::string& names, const std::string& option = "", std::uint8_t inUse = 0) {
        set(names, option, inUse);
    }
    // Goes back to a plain US layout, not to whatever was set before. Tests without a Layout of
    // their own, such as the one for KeyTable, rely on that.
    ~Layout() { set("us", "", 0); }

    static void set(const std::string& names, const std::string& option, std::uint8_t inUse) {
        // The empty option comes first because setxkbmap adds options to those already set;
        // without it caps:escape would stay on for later cases.
        EXPECT_EQ(runCommand({"setxkbmap", "-layout", names, "-option", "", "-option", option}).status, 0);
        const XConnection& x = *mainXConnection::get();
        // The server accepts XKB requests on a connection only after this handshake.
        x.reply(xcb_xkb_use_extension_reply, xcb_xkb_use_extension(x.get(), 1, 0));
        // Locks the layout group and leaves the modifiers alone. Groups count from 0, so 1 picks
        // "de" out of "us,de".
        EXPECT_TRUE(x.succeeded(
            xcb_xkb_latch_lock_state_checked(x.get(), XCB_XKB_ID_USE_CORE_KBD, 0, 0, true, inUse, 0, false, 0)));
        // Until our own connection has heard of it, as a person never types quickly enough to notice.
        x.sync();
        drainEvents();
    }
};

// Positions on the keyboard, not to be mixed with values such as keyCodes::kV.
constexpr xcb_keycode_t kShiftKey = 50;
constexpr xcb_keycode_t kControlKey = 37;
constexpr xcb_keycode_t kSuperKey = 133;

/// Presses the keys in turn and lets go of them in reverse, as a hand does. Unlike xdotool, which sets the layout that
/// it expects for a key while it presses it, this leaves the layout in use alone.
void pressKeys(const std::vector<xcb_keycode_t>& keys) {
    const XConnection& x = *mainXConnection::get();
    for (const xcb_keycode_t key : keys) xcb_test_fake_input(x.get(), XCB_KEY_PRESS, key, XCB_CURRENT_TIME, 0, 0, 0, 0);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        xcb_test_fake_input(x.get(), XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, 0, 0, 0, 0);
    }
    // Without this the requests could wait in the connection's buffer while the test already looks
    // for their effect.
    x.sync();
}

// Holds a registration for as long as it lives. The callback keeps a pointer to this object, so it
// must stay where it was built; a copy would also remove the same handle twice.
struct HotKey {
    HotKey(std::uint32_t keyCode, const Modifiers& modifiers)
        : registration(hotKeys::add(keyCode, modifiers, [this] { ++storedPresses; })) {}
    ~HotKey() { hotKeys::remove(registration.handle); }

    /// With all that the server has seen so far.
    int presses() const {
        // The round trip fetches the events the server has sent, and draining them runs the
        // callbacks that do the counting.
        mainXConnection::get()->sync();
        drainEvents();
        return storedPresses;
    }

    // Declared ahead of the registration so that the counter is initialised before a callback that
    // uses it exists.
    int storedPresses = 0;
    hotKeys::Registration registration;
};

struct KeyRecorder : OverlayWindow {
    KeyRecorder() : OverlayWindow(OverlayRole::panel) { show(); }

    void keyPressEvent(QKeyEvent* event) override {
        const KeyPress press = KeyPress::from(*event);
        // The modifiers of a chord arrive as key presses of their own. Leaving them out makes the
        // first entry the key that was meant.
        if (!HotkeyRecorderValidator::isModifierOnlyKeyCode(press.keyCode)) presses.push_back(press);
    }
    KeyPress next() {
        EXPECT_TRUE(waitUntil([&] { return !presses.empty(); }));
        // Takes the first press and discards the rest, so repeats do not reach the next case.
        // After a timeout an empty KeyPress comes back, and the caller's checks fail instead of
        // reading an empty vector.
        return presses.empty() ? KeyPress{} : std::exchange(presses, {}).front();
    }

    std::vector<KeyPress> presses;
};

TEST(KeyTable, PlacesEveryLabelledKeyWhereTheUSLayoutHasItAndTypesWhatItTypesThere) {
    const auto keyboard = XKeyboard::read(*mainXConnection::get());
    for (std::uint32_t code = 0; code < 128; ++code) {
        const auto label = HotkeyRecorderValidator::keyLabel(code, std::nullopt);
        if (!label) continue;
        const auto key = keyTable::xKeycode(code);
        ASSERT_TRUE(key) << *label;
        // The table has to work in both directions: a stored code turned into an X key code must
        // come back as itself.
        EXPECT_EQ(keyTable::storedKeyCode(*key), code) << *label;
        if (!keyboard->hasKey(*key)) continue;  // the server's keyboard lacks the higher function keys
        EXPECT_EQ(keyboard->keyFor(code), key) << *label;
        EXPECT_EQ(keyboard->storedKeyCodeOf(*key, 0), code) << *label;
    }
}

TEST(KeyPress, GoesByWhatTheKeyTypesDigitsByPositionAndKeepsShortcutsLatin) {
    // A number after the modifiers is an X key code: 41 is where the US layout has F, 10 its 1, 24 its Q, 29 its Y and
    // 60 its full stop.
    const struct {
        const char *layout, *option;
        std::uint8_t inUse;
        const char* keys;
        // Letters go by what they type: key 24 is 0, the code of A, in the French layout. Digits
        // go by position: key 10 there types "&" unshifted, yet counts as 18, the code of 1.
        std::uint32_t keyCode;
        // Super is reported as control, Ctrl as command and Alt as option. Key 108, the right Alt
        // of the German layout, helps to type "@" and is not listed.
        Modifiers modifiers;
        // Shift still turns the slash into "?", while a letter stays in lower case. With Ctrl the
        // Russian layout gives the Latin "f", without it the Cyrillic letter.
        const char* charactersIgnoringModifiers;
    } cases[] = {
        {"us", "", 0, "super+shift+55", keyCodes::kV, {control, shift}, "v"},
        {"us", "", 0, "ctrl+shift+10", 18, {shift, command}, "1"},
        {"us", "", 0, "ctrl+shift+61", 44, {shift, command}, "?"},
        {"us", "", 0, "alt+KP_Enter", keyCodes::kKeypadEnter, {option}, ""},
        {"us", "", 0, "shift+23", keyCodes::kTab, {shift}, ""},
        {"us", "caps:escape", 0, "66", keyCodes::kEscape, {}, ""},
        {"us(dvorak)", "", 0, "super+shift+60", keyCodes::kV, {control, shift}, "v"},
        {"us(dvorak)", "", 0, "ctrl+24", 39, {command}, "'"},
        {"fr", "", 0, "ctrl+24", 0, {command}, "a"},
        {"fr", "", 0, "ctrl+10", 18, {command}, "1"},
        {"de", "", 0, "ctrl+29", 6, {command}, "z"},
        {"de", "", 0, "108+24", 12, {}, "@"},
        {"ru", "", 0, "ctrl+41", 3, {command}, "f"},
        {"ru", "", 0, "41", 3, {}, "а"},
    };
    KeyRecorder recorder;
    for (const auto& each : cases) {
        const Layout layout(each.layout, each.option, each.inUse);
        userInput::press(each.keys);
        const KeyPress press = recorder.next();
        SCOPED_TRACE(std::string(each.layout) + " " + each.keys);
        EXPECT_EQ(press.keyCode, each.keyCode);
        EXPECT_EQ(press.modifiers, each.modifiers);
        EXPECT_EQ(press.charactersIgnoringModifiers, each.charactersIgnoringModifiers);
    }

    // The second of two layouts in use.
    const Layout layout("us,de", "", 1);
    // Key 29 types "y" in the first layout and "z" in the second, so code 6 proves that the group
    // in use was consulted.
    pressKeys({kControlKey, 29});
    const KeyPress press = recorder.next();
    EXPECT_EQ(press.keyCode, 6);
    EXPECT_EQ(press.charactersIgnoringModifiers, "z");
}

TEST(KeyPress, MatchesABindingWithoutAPositionAndInAnyOrder) {
    // This event carries no native key code, so the key has to be derived from Qt::Key_V. Qt's
    // control modifier becomes command here.
    const KeyPress press =
        KeyPress::from(QKeyEvent(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(press.matches({.keyCode = keyCodes::kV, .modifiers = {command, shift}}));
    // A modifier that the binding does not mention prevents the match.
    EXPECT_FALSE(press.matches({.keyCode = keyCodes::kV, .modifiers = {command}}));
}

TEST(HotKeys, FireOnceHoweverLongTheyAreHeldAndWhicheverLocksAreOn) {
    const HotKey hotKey(keyCodes::kV, {control, shift});
    ASSERT_EQ(hotKey.registration.status, hotkeyStatus::kSuccess);
    int keyDowns = 0;
    // Counts raw key presses from the server. More than three of them show that the held key
    // really repeats while the hot key fires once.
    const Subscription repeats = mainXConnection::observe(
        [&](const xcb_generic_event_t& event) { keyDowns += eventType(event) == XCB_KEY_PRESS; });

    userInput::hold("super+shift+v");
    EXPECT_TRUE(waitUntil([&] { return keyDowns > 3; }));
    userInput::release("super+shift+v");
    EXPECT_EQ(hotKey.presses(), 1);

    int expected = 1;
    // Each press toggles a lock: first Caps Lock is on, then both, then Num Lock alone, then
    // neither. The keyboard ends as it began.
    for (const char* lock : {"Caps_Lock", "Num_Lock", "Caps_Lock", "Num_Lock"}) {
        userInput::press(lock);
        userInput::press("super+shift+55");
        EXPECT_EQ(hotKey.presses(), ++expected) << lock;
    }
    userInput::press("super+v");
    EXPECT_EQ(hotKey.presses(), expected);
}

TEST(HotKeys, ReportWhatIsTakenOrMissingAndKeepNoPartOfIt) {
    // A second connection plays another program, because the server refuses a grab when a
    // different client holds the same one.
    const auto other = XConnection::open();
    const auto otherGrabs = [&](std::uint16_t state) {
        return other->succeeded(xcb_grab_key_checked(other->get(), false, other->root(), state,
                                                     *keyTable::xKeycode(keyCodes::kC), XCB_GRAB_MODE_ASYNC,
                                                     XCB_GRAB_MODE_ASYNC));
    };
    // Takes Super+C solely for the case that Caps Lock is on. That one conflict must make the
    // whole registration fail.
    ASSERT_TRUE(otherGrabs(XCB_MOD_MASK_4 | XCB_MOD_MASK_LOCK));
    EXPECT_EQ(HotKey(keyCodes::kC, {control}).registration.status, hotkeyStatus::kAlreadyTaken);
    // The plain combination is still free for the other connection, so the failed attempt has left
    // no grab behind.
    EXPECT_TRUE(otherGrabs(XCB_MOD_MASK_4));
    EXPECT_EQ(HotKey(keyCodes::kUnknown, {control}).registration.status, hotkeyStatus::kInvalidKey);

    // Held in an optional so that it can be dropped halfway through the test, and built in place
    // because it must not move.
    std::optional<HotKey> ours(std::in_place, keyCodes::kC, Modifiers{option});
    EXPECT_EQ(HotKey(keyCodes::kC, {option}).registration.status, hotkeyStatus::kAlreadyTaken);
    // Alt+C is still ours, so the rejected duplicate did not release the first registration when
    // it was destroyed.
    EXPECT_FALSE(otherGrabs(XCB_MOD_MASK_1));
    ours.reset();
    EXPECT_TRUE(otherGrabs(XCB_MOD_MASK_1));
}

TEST(HotKeys, FollowAModifierToAnotherBit) {
    const HotKey hotKey(keyCodes::kV, {control});
    // Changes nothing at first; its destructor loads the US keyboard again and so undoes the
    // modifier mapping set below.
    const Layout restored("us");
    userInput::press("shift");  // the server copies the keyboard of whichever device typed last
    const auto x = XConnection::open();
    // One key for each of Shift, Lock, Control and Mod1 to Mod5. Super stands at index 5, which is
    // Mod3 instead of its usual Mod4.
    const xcb_keycode_t onlySuperAsMod3[] = {0, 0, 0, 0, 0, kSuperKey, 0, 0};
    x->reply(xcb_set_modifier_mapping_reply, xcb_set_modifier_mapping(x->get(), 1, onlySuperAsMod3));
    // Besides checking for zero, presses() drains the events, so the news of the mapping is
    // handled before the key is pressed.
    ASSERT_EQ(hotKey.presses(), 0);
    userInput::press("133+55");
    EXPECT_EQ(hotKey.presses(), 1);
}

TEST(HotKeys, AreTheKeyThatTypesTheirSymbolInTheLayoutInUseAndFollowItWhenItChanges) {
    const HotKey hotKey(keyCodes::kV, {control, shift});
    ASSERT_EQ(hotKey.registration.status, hotkeyStatus::kSuccess);
    constexpr xcb_keycode_t kWhereUSHasV = 55;
    const struct {
        const char* layouts;
        std::uint8_t inUse;
        // The position expected to fire. The Russian and Greek layouts type no Latin V, so there
        // the position from the US layout serves.
        xcb_keycode_t typingV;
    } cases[] = {
        {"us(dvorak)", 0, 60},      {"us,us(dvorak)", 1, 60}, {"us,us(dvorak)", 0, kWhereUSHasV},
        {"us,ru", 1, kWhereUSHasV}, {"fr", 0, kWhereUSHasV},  {"de", 0, kWhereUSHasV},
        {"gr", 0, kWhereUSHasV},
    };
    int expected = 0;
    for (const auto& each : cases) {
        const Layout layout(each.layouts, "", each.inUse);
        SCOPED_TRACE(std::string(each.layouts) + " " + std::to_string(each.inUse));
        pressKeys({kSuperKey, kShiftKey, each.typingV});
        EXPECT_EQ(hotKey.presses(), ++expected);
        if (each.typingV == kWhereUSHasV) continue;
        // Where V has moved, its old position must have been released: in Dvorak key 60 fires and
        // key 55 does not.
        pressKeys({kSuperKey, kShiftKey, kWhereUSHasV});
        EXPECT_EQ(hotKey.presses(), expected);
    }

    // Registered while Dvorak is in use: C is where the US layout has I.
    const Layout dvorak("us(dvorak)");
    const HotKey registeredLater(keyCodes::kC, {control, shift});
    constexpr xcb_keycode_t kTypingC = 31;
    pressKeys({kSuperKey, kShiftKey, kTypingC});
    EXPECT_EQ(registeredLater.presses(), 1);
}

TEST(SyntheticKeys, FindTheLetterInTheLayoutAndPassOurOwnHotKey) {
    // Registered for the very chord that is posted below. Its grab would normally keep those
    // presses from the window, so their arrival at the recorder shows that they got past it.
    const HotKey sameChord(keyCodes::kV, {shift, command});
    KeyRecorder recorder;
    for (const char* name : {"us", "us(dvorak)", "ru"}) {
        const Layout layout(name);
        ASSERT_TRUE(syntheticKeys::post(keyCodes::kV, {shift, command}));
        const KeyPress press = recorder.next();
        EXPECT_EQ(press.charactersIgnoringModifiers, "v") << name;
        EXPECT_TRUE(press.hasExactly({shift, command})) << name;
    }
    EXPECT_EQ(sameChord.presses(), 0);
    // The same chord from the keyboard does fire, which proves that the registration was active
    // and the zero above means something.
    userInput::press("ctrl+shift+v");
    EXPECT_EQ(sameChord.presses(), 1);
}

}  // namespace
}  // namespace quellio
