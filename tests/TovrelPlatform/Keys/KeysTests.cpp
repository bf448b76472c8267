#include <gmock/gmock.h>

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

namespace quellio {
namespace {

using enum ModifierKeyChoice;
using Modifiers = std::vector<ModifierKeyChoice>;

/// Sets the layout until the end of the test.
struct Layout {
    explicit Layout(const std::string& name, const std::string& option = "") { set(name, option); }
    ~Layout() { set("us", ""); }

    static void set(const std::string& name, const std::string& option) {
        EXPECT_EQ(runCommand({"setxkbmap", "-layout", name, "-option", "", "-option", option}).status, 0);
    }
};

struct HotKey {
    HotKey(std::uint32_t keyCode, const Modifiers& modifiers)
        : registration(hotKeys::add(keyCode, modifiers, [this] { ++storedPresses; })) {}
    ~HotKey() { hotKeys::remove(registration.handle); }

    /// With all that the server has seen so far.
    int presses() const {
        mainXConnection::get()->sync();
        drainEvents();
        return storedPresses;
    }

    int storedPresses = 0;
    hotKeys::Registration registration;
};

struct KeyRecorder : OverlayWindow {
    KeyRecorder() : OverlayWindow(OverlayRole::panel) { show(); }

    void keyPressEvent(QKeyEvent* event) override {
        const KeyPress press = KeyPress::from(*event);
        if (!HotkeyRecorderValidator::isModifierOnlyKeyCode(press.keyCode)) presses.push_back(press);
    }
    KeyPress next() {
        EXPECT_TRUE(waitUntil([&] { return !presses.empty(); }));
        return presses.empty() ? KeyPress{} : std::exchange(presses, {}).front();
    }

    std::vector<KeyPress> presses;
};

TEST(KeyTable, PlacesEveryLabelledKeyWhereTheUSLayoutHasIt) {
    const auto keyboard = XKeyboard::read(*mainXConnection::get());
    for (std::uint32_t code = 0; code < 128; ++code) {
        const auto label = HotkeyRecorderValidator::keyLabel(code, std::nullopt);
        if (!label) continue;
        const auto key = keyTable::xKeycode(code);
        ASSERT_TRUE(key) << *label;
        EXPECT_EQ(keyTable::storedKeyCode(*key), code) << *label;
        if (label->size() > 1) continue;
        EXPECT_EQ(keyboard->keyForLetter(static_cast<char>(std::tolower(label->front()))), key) << *label;
    }
}

TEST(KeyPress, GoesByPositionAndKeepsShortcutsLatin) {
    // A number after the modifiers is an X key code: 41 is where the US layout has F, 10 its 1, 29 its Y.
    const struct {
        const char *layout, *option, *keys;
        std::uint32_t keyCode;
        Modifiers modifiers;
        const char* charactersIgnoringModifiers;
    } cases[] = {
        {"us", "", "super+shift+55", keyCodes::kV, {control, shift}, "v"},
        {"us", "", "ctrl+shift+10", 18, {shift, command}, "1"},
        {"us", "", "ctrl+shift+61", 44, {shift, command}, "?"},
        {"us", "", "alt+KP_Enter", keyCodes::kKeypadEnter, {option}, ""},
        {"us", "", "shift+23", keyCodes::kTab, {shift}, ""},
        {"us", "caps:escape", "66", keyCodes::kEscape, {}, ""},
        {"de", "", "ctrl+29", 16, {command}, "z"},
        {"de", "", "108+24", 12, {}, "@"},
        {"ru", "", "ctrl+41", 3, {command}, "f"},
        {"ru", "", "41", 3, {}, "а"},
    };
    KeyRecorder recorder;
    for (const auto& each : cases) {
        const Layout layout(each.layout, each.option);
        userInput::press(each.keys);
        const KeyPress press = recorder.next();
        SCOPED_TRACE(std::string(each.layout) + " " + each.keys);
        EXPECT_EQ(press.keyCode, each.keyCode);
        EXPECT_EQ(press.modifiers, each.modifiers);
        EXPECT_EQ(press.charactersIgnoringModifiers, each.charactersIgnoringModifiers);
    }
}

TEST(KeyPress, MatchesABindingWithoutAPositionAndInAnyOrder) {
    const KeyPress press =
        KeyPress::from(QKeyEvent(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(press.matches({.keyCode = keyCodes::kV, .modifiers = {command, shift}}));
    EXPECT_FALSE(press.matches({.keyCode = keyCodes::kV, .modifiers = {command}}));
}

TEST(HotKeys, FireOnceHoweverLongTheyAreHeldAndWhicheverLocksAreOn) {
    const HotKey hotKey(keyCodes::kV, {control, shift});
    ASSERT_EQ(hotKey.registration.status, hotkeyStatus::kSuccess);
    int keyDowns = 0;
    const Subscription repeats = mainXConnection::observe(
        [&](const xcb_generic_event_t& event) { keyDowns += eventType(event) == XCB_KEY_PRESS; });

    userInput::hold("super+shift+v");
    EXPECT_TRUE(waitUntil([&] { return keyDowns > 3; }));
    userInput::release("super+shift+v");
    EXPECT_EQ(hotKey.presses(), 1);

    int expected = 1;
    for (const char* lock : {"Caps_Lock", "Num_Lock", "Caps_Lock", "Num_Lock"}) {
        userInput::press(lock);
        userInput::press("super+shift+55");
        EXPECT_EQ(hotKey.presses(), ++expected) << lock;
    }
    userInput::press("super+v");
    EXPECT_EQ(hotKey.presses(), expected);
}

TEST(HotKeys, ReportWhatIsTakenOrMissingAndKeepNoPartOfIt) {
    const auto other = XConnection::open();
    const auto otherGrabs = [&](std::uint16_t state) {
        return other->succeeded(xcb_grab_key_checked(other->get(), false, other->root(), state,
                                                     *keyTable::xKeycode(keyCodes::kC), XCB_GRAB_MODE_ASYNC,
                                                     XCB_GRAB_MODE_ASYNC));
    };
    ASSERT_TRUE(otherGrabs(XCB_MOD_MASK_4 | XCB_MOD_MASK_LOCK));
    EXPECT_EQ(HotKey(keyCodes::kC, {control}).registration.status, hotkeyStatus::kAlreadyTaken);
    EXPECT_TRUE(otherGrabs(XCB_MOD_MASK_4));
    EXPECT_EQ(HotKey(keyCodes::kUnknown, {control}).registration.status, hotkeyStatus::kInvalidKey);

    std::optional<HotKey> ours(std::in_place, keyCodes::kC, Modifiers{option});
    EXPECT_EQ(HotKey(keyCodes::kC, {option}).registration.status, hotkeyStatus::kAlreadyTaken);
    EXPECT_FALSE(otherGrabs(XCB_MOD_MASK_1));
    ours.reset();
    EXPECT_TRUE(otherGrabs(XCB_MOD_MASK_1));
}

TEST(HotKeys, FollowAModifierToAnotherBit) {
    const HotKey hotKey(keyCodes::kV, {control});
    const Layout restored("us");
    userInput::press("shift");  // the server copies the keyboard of whichever device typed last
    const auto x = XConnection::open();
    constexpr xcb_keycode_t kSuperKey = 133;
    const xcb_keycode_t onlySuperAsMod3[] = {0, 0, 0, 0, 0, kSuperKey, 0, 0};
    x->reply(xcb_set_modifier_mapping_reply, xcb_set_modifier_mapping(x->get(), 1, onlySuperAsMod3));
    ASSERT_EQ(hotKey.presses(), 0);
    userInput::press("133+55");
    EXPECT_EQ(hotKey.presses(), 1);
}

TEST(SyntheticKeys, FindTheLetterInTheLayoutAndPassOurOwnHotKey) {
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
    userInput::press("ctrl+shift+v");
    EXPECT_EQ(sameChord.presses(), 1);
}

}  // namespace
}  // namespace quellio
