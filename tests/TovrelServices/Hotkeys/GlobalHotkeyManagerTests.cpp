/*
 * Checks the registration of global shortcuts and the warnings built from its results. Some tests
 * take real keys on the display, press them and change the keyboard layout; others replace the
 * registrar or the event handler installer with a function that returns a chosen status. A
 * registration tries every role that the configuration enables and yields a report, from which the
 * short and the detailed warnings are derived and which the manager keeps as its last one.
 */
#include <gmock/gmock.h>

#include "Support/Core/ChildProcess.h"
#include "Support/EventLoop.h"
#include "Support/UserInput.h"
#include "TovrelServices/Hotkeys/GlobalHotkeyManager.h"

namespace quellio {
namespace {

// The role that opens the program has no switch in this list; the default configuration registers
// it as well.
const ShortcutConfig kAllThree{.enableStackGlobalShortcut = true, .enablePasteAllGlobalShortcut = true};
const std::string kAdvice =
    "Switch shortcut presets in Settings → Shortcuts or quit the conflicting app, then click Retry.";

TEST(GlobalHotkeyManager, RunsEachRolesActionFromTheLatestRegistrationOnly) {
    GlobalHotkeyManager manager;
    std::string pressed;
    // Each action appends its own letter, so the final string shows which actions ran and in what
    // order.
    const auto note = [&](char letter) { return [&pressed, letter] { pressed += letter; }; };
    // None of these actions may ever run, because the next registration replaces them. A stray x
    // would break the comparison with "osa".
    const auto first = manager.registerShortcuts({}, note('x'), note('x'), note('x'));
    EXPECT_EQ(first, HotkeyRegistrationReport{.registeredRoles = {GlobalHotkeyRole::activateStavel}});
    EXPECT_EQ(first.shortMenuWarning(), std::nullopt);
    EXPECT_EQ(first.detailedWarningMessage(), std::nullopt);

    EXPECT_FALSE(manager.registerShortcuts(kAllThree, note('o'), note('s'), note('a')).hasFailures());
    // The sign ⌃ in the warnings is pressed as Super here, and ⌘ as Ctrl: ⌃⇧V is super+shift+v,
    // and ⌃⌥⌘V is super+alt+ctrl+v.
    for (const char* keys : {"super+shift+v", "super+shift+c", "super+alt+ctrl+v"}) userInput::press(keys);
    EXPECT_TRUE(waitUntil([&] { return pressed == "osa"; })) << pressed;

    // Gives the keys back but keeps the last report. The second manager below can take all three
    // keys only if they are really free.
    manager.unregisterAll();
    EXPECT_TRUE(manager.lastReport().isRegistered(GlobalHotkeyRole::pasteAllStack));
    EXPECT_FALSE(GlobalHotkeyManager().registerShortcuts(kAllThree, {}, {}, {}).hasFailures());
}

TEST(GlobalHotkeyManager, TriesEveryShortcutAndWarnsOfThoseThatFailed) {
    // Statuses are in the order open, stack, paste all, and 0 means success. The short warning
    // names the open shortcut when that one fails, even if another fails too, as in the first row.
    // Otherwise it names a single failure and counts several, as in the last row.
    const struct {
        std::array<std::int32_t, 3> statuses;
        const char* warning;
        std::string details;
    } cases[] = {
        {{-9878, 0, -50},
         "Shortcut unavailable: ⌃⇧V (OSStatus -9878)",
         "Open Quellio (⌃⇧V): Already reserved by another app or macOS shortcut (OSStatus -9878)\n"
         "Paste All from Stack (⌃⌥⌘V): Invalid key code or modifier combination (OSStatus -50)\n"},
        {{0, -9879, 0},
         "Shortcut unavailable: ⌃⇧C (OSStatus -9879)",
         "Toggle Paste Stack (⌃⇧C): macOS could not register this global shortcut (OSStatus -9879)\n"},
        {{0, -50, -50}, "2 shortcuts failed to register", ""},
    };
    for (const auto& each : cases) {
        // The fake registrar takes the next status on each call, so it relies on one call for each
        // role, in order, with no stop at the first failure.
        auto status = each.statuses.begin();
        GlobalHotkeyManager manager({.hotKeyRegistrar = [&](auto...) { return hotKeys::Registration{*status++}; }});
        const auto report = manager.registerShortcuts(kAllThree, {}, {}, {});
        EXPECT_EQ(report.shortMenuWarning(), each.warning);
        // Compares just the end, so the opening words are left open. For the last row this checks
        // the advice alone.
        EXPECT_THAT(report.detailedWarningMessage().value(), testing::EndsWith(each.details + kAdvice));
        EXPECT_EQ(report.stavelShortcutFailed(), each.statuses[0] != 0);
        EXPECT_EQ(report.isRegistered(GlobalHotkeyRole::activateStack), each.statuses[1] == 0);
    }
}

TEST(GlobalHotkeyManager, RegistersNothingWithoutADisplay) {
    // When the handler cannot be installed, nothing is registered, and the same status is given as
    // the reason for the one enabled shortcut.
    GlobalHotkeyManager manager({.handlerInstaller = [] { return hotkeyStatus::kNoEventHandler; }});
    const auto report = manager.registerShortcuts({}, {}, {}, {});
    EXPECT_TRUE(report.registeredRoles.empty());
    EXPECT_EQ(report.shortMenuWarning(), "Global shortcuts unavailable (OSStatus -9874)");
    EXPECT_EQ(report.detailedWarningMessage(),
              "macOS event handler installation failed (OSStatus -9874).\n"
              "Open Quellio (⌃⇧V): macOS rejected the global hotkey event handler (OSStatus -9874)\n" +
                  kAdvice);
}

/// The keyboard's layout, as a person sets it while the program runs; the US one again at the end.
struct Layout {
    explicit Layout(const std::string& name) { set(name); }
    // The layout belongs to the whole display, so it is put back even when a failed assertion
    // leaves the test early; later tests press keys by the US layout.
    ~Layout() { set("us"); }
    static void set(const std::string& name) {
        EXPECT_EQ(runCommand({"setxkbmap", "-layout", name, "-option", ""}).status, 0);
    }
};

// On Dvorak, V is the key where the US layout has the full stop, and another program grabs Super+Shift on that one.
TEST(GlobalHotkeyManager, ReportsAShortcutThatANewLayoutPutsOnAKeyOfAnotherProgramAndItsReturn) {
    GlobalHotkeyManager manager;
    std::vector<HotkeyRegistrationReport> reports;
    manager.onReportChanged = [&](const HotkeyRegistrationReport& report) { reports.push_back(report); };
    ASSERT_FALSE(manager.registerShortcuts({}, {}, {}, {}).hasFailures());
    const ChildProcess other({builtProgram("peer-KeyGrabber").string(), "60:65"});
    // The other program must hold its key before the layout changes, or the manager could take the
    // key first and no conflict would arise.
    ASSERT_TRUE(waitUntil([&] { return other.output() == "grabbed\n"; }));

    // Held in an optional so that reset() can bring the US layout back in the middle of the test.
    std::optional<Layout> dvorak(std::in_place, "us(dvorak)");
    ASSERT_TRUE(waitUntil([&] {
        // The manager learns of the new layout through the event loop, which has to run while
        // waiting.
        drainEvents();
        return !reports.empty();
    }));
    EXPECT_EQ(reports.back().shortMenuWarning(), "Shortcut unavailable: ⌃⇧V (OSStatus -9878)");
    EXPECT_FALSE(reports.back().isRegistered(GlobalHotkeyRole::activateStavel));
    EXPECT_EQ(manager.lastReport(), reports.back());

    // The manager takes the key again by itself, with no new call to registerShortcuts, and
    // reports this once.
    dvorak.reset();
    ASSERT_TRUE(waitUntil([&] {
        drainEvents();
        return reports.size() == 2;
    }));
    EXPECT_EQ(reports.back(), HotkeyRegistrationReport{.registeredRoles = {GlobalHotkeyRole::activateStavel}});
}

}  // namespace
}  // namespace quellio
