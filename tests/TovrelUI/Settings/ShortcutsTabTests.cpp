/*
 * Checks how a global shortcut is recorded, rejected, cancelled and stored, and how the tab
 * reports its registration. Most tests click the record button, send keys to it and then compare
 * the model's shortcut with the line and title that the tab shows. The recording flag lives in the
 * model, so every way out, be it a valid combination, Escape, a preset, the defaults or a change
 * of tab, is checked there. One test uses real input and a second program that holds the keyboard,
 * since synthetic key events do not go through the window system.
 */
#include <gmock/gmock.h>

#include <QMenu>
#include <QTest>

#include "Support/Core/ChildProcess.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/UserInput.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelUI/Kit/Controls/PopUpButton.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Switch.h"
#include "TovrelUI/Settings/SettingsShortcutsTab.h"
#include "TovrelUI/Settings/SettingsView.h"
#include "TovrelUI/Settings/ShortcutRecorder.h"

namespace quellio {
namespace {

using testing::ElementsAre;
using enum ModifierKeyChoice;

// Shows the Shortcuts tab before each test body runs, in a full SettingsView so that tab changes
// can be tested too.
class ShortcutsTab : public testing::Test, public ModelFixture {
protected:
    ShortcutsTab() {
        model().onShortcutRecordingChanged = [this](bool isRecording) { recordingChanges.push_back(isRecording); };
        // The view exists already, as members are built before this body runs, so it follows the
        // state to the new tab.
        state.setSelectedTab(SettingsTab::shortcuts);
        view.show();
        drainEvents();
    }

    // Fetched anew on each call, because a change of tab changes the current page. It throws
    // std::bad_cast while another tab is showing.
    SettingsShortcutsTab& tab() { return dynamic_cast<SettingsShortcutsTab&>(*view.currentTab()); }
    HotkeyBinding stavelShortcut() { return model().settings().shortcuts.activateStavel; }
    // Sends the key directly to the record button, whichever widget has the focus, and lets the
    // result settle before returning.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&tab().recordButton(), key, modifiers);
        drainEvents();
    }

    // Before the view, which ends a recording as it goes.
    std::vector<bool> recordingChanges;
    // Declared before the view that is built on it, and therefore destroyed after it.
    SettingsWindowState state;
    SettingsView view{model(), state};
};

TEST_F(ShortcutsTab, ARecordedCombinationIsStoredAsTheValidatorBuildsItAndEndsTheRecording) {
    // The initial shortcuts match this preset, so there is no custom badge yet.
    EXPECT_TRUE(tab().isPresetSelected(GlobalShortcutPreset::sideBySide));
    EXPECT_TRUE(tab().customBadge().isHidden());
    tab().recordButton().click();
    EXPECT_TRUE(model().isRecordingGlobalShortcut());
    EXPECT_EQ(tab().recordButton().title(), "Press shortcut…");

    press(Qt::Key_K, Qt::MetaModifier | Qt::AltModifier);
    // Super is stored as control and Alt as option, while Ctrl becomes command, as the test with
    // ctrl+alt+k shows. Mixing them up would register a different combination from the one
    // pressed.
    EXPECT_EQ(stavelShortcut(), (HotkeyBinding{.keyCode = 40, .modifiers = {control, option}, .keyLabel = "K"}));
    EXPECT_FALSE(model().isRecordingGlobalShortcut());
    // One start and one end: storing the shortcut must not report the end a second time.
    EXPECT_THAT(recordingChanges, ElementsAre(true, false));
    EXPECT_EQ(tab().recordButton().title(), "Super+Alt+K");
    // K belongs to neither preset, so both cards are deselected and the custom badge appears.
    EXPECT_FALSE(tab().isPresetSelected(GlobalShortcutPreset::sideBySide));
    EXPECT_FALSE(tab().isPresetSelected(GlobalShortcutPreset::classic));
    EXPECT_FALSE(tab().customBadge().isHidden());
}

TEST_F(ShortcutsTab, WhileRecordingNoKeyReachesTheWindowAndARejectionKeepsListening) {
    int returnPresses = 0;
    // Owned by the view through its parent. It answers to Return, so it would count a press that
    // slipped past the recorder.
    auto* defaultButton = new PushButton(
        "Default", {.key = ButtonKey::returnKey}, [&] { ++returnPresses; }, &view);
    defaultButton->show();
    const HotkeyBinding before = stavelShortcut();
    tab().recordButton().click();

    // Shift alone is not enough for a letter. The rejection explains itself and leaves the
    // recording running.
    press(Qt::Key_K, Qt::ShiftModifier);
    EXPECT_EQ(tab().recorderLine(), "Include Ctrl, Super, or Alt (or use a function key F1–F20).");
    // Outside a recording, these keys move the focus, click the focused button or trigger the
    // default one.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return}) press(key);
    // This one has a modifier and passes the rule above, but is refused as taken by the desktop.
    press(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(tab().recorderLine(), "Ctrl+Space is reserved by the desktop. Try another combination.");
    EXPECT_TRUE(model().isRecordingGlobalShortcut());
    EXPECT_EQ(returnPresses, 0);

    press(Qt::Key_Escape);
    EXPECT_FALSE(model().isRecordingGlobalShortcut());
    EXPECT_EQ(tab().recorderLine(), "");
    // Escape ends the recording without being recorded itself, and the old shortcut stays.
    EXPECT_EQ(stavelShortcut(), before);

    // Once it has ended, keys go where they always go.
    press(Qt::Key_Return);
    EXPECT_EQ(returnPresses, 1);
}

TEST_F(ShortcutsTab, APresetRestoreDefaultsOrLeavingTheTabEndsARecordingWithoutTakingAKey) {
    // Set to option beforehand, to show that a preset leaves this choice alone while the defaults
    // replace the whole configuration.
    tab().quickPastePicker().menu().actions()[2]->trigger();
    EXPECT_EQ(model().settings().shortcuts.quickPasteModifier, option);

    tab().recordButton().click();
    int writes = 0;
    // Takes over the callback after the picker's change, so the count covers the preset alone.
    model().onSettingsChanged = [&] { ++writes; };
    tab().presetCard(GlobalShortcutPreset::classic).click();
    // Both shortcuts of the preset arrive in one write, and ending the recording adds none.
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(model().isRecordingGlobalShortcut());
    const ShortcutConfig& shortcuts = model().settings().shortcuts;
    // displayString() uses symbols, unlike the "Super+Shift+V" style of the button's title.
    EXPECT_EQ(shortcuts.activateStavel.displayString(), "⇧⌘V");
    EXPECT_EQ(shortcuts.activateStack.displayString(), "⇧⌘C");
    EXPECT_EQ(shortcuts.quickPasteModifier, option);

    tab().recordButton().click();
    tab().restoreDefaultsButton().click();
    EXPECT_FALSE(model().isRecordingGlobalShortcut());
    EXPECT_EQ(model().settings().shortcuts, ShortcutConfig::defaults());

    tab().recordButton().click();
    // A rejected key puts a message in the recorder line, so that leaving the tab has something to
    // clear.
    press(Qt::Key_K, Qt::ShiftModifier);
    state.setSelectedTab(SettingsTab::general);
    // Read without draining events: the recording ends during the change of tab, not some time
    // after it.
    EXPECT_FALSE(model().isRecordingGlobalShortcut());
    state.setSelectedTab(SettingsTab::shortcuts);
    EXPECT_EQ(tab().recorderLine(), "");
    EXPECT_EQ(tab().recordButton().title(), "Super+Shift+V");
}

// Another program holds the keyboard for a moment, as a window manager does. The recorder waits that out, and then
// takes even a combination that the other program grabs for itself; a hold that does not end is said.
TEST_F(ShortcutsTab, ARecordingOutwaitsAMomentaryHoldOfTheKeyboardAndSaysSoWhenItDoesNotEnd) {
    // Real key presses go to the active window, so ours must be that window first.
    ASSERT_TRUE(userInput::activate(view.winId()));
    // Held for our window, which keeps the focus meanwhile.
    const std::vector<std::string> holdKeyboard = {builtProgram("peer-KeyGrabber").string(), "--hold-keyboard",
                                                   std::to_string(view.winId())};
    std::vector<std::string> withCtrlAltK = holdKeyboard;
    // With this extra argument the helper also grabs the combination that is about to be recorded.
    withCtrlAltK.push_back("45:12");
    ChildProcess other(withCtrlAltK);
    // Output adds up over the helper's life, so its end is compared, not the whole.
    ASSERT_TRUE(waitUntil([&] { return other.output().ends_with("holding\n"); }));
    // Must come after "holding" and before the signal; otherwise the recorder would not meet a
    // held keyboard at all.
    tab().recordButton().click();
    other.signal(SIGUSR1);
    ASSERT_TRUE(waitUntil([&] { return other.output().ends_with("released\n"); }));
    const HotkeyBinding ctrlAltK{.keyCode = 40, .modifiers = {option, command}, .keyLabel = "K"};
    // The key is pressed again in every round, since the recorder may not have got the keyboard
    // yet and an early press would be lost.
    EXPECT_TRUE(waitUntil([&] {
        userInput::press("ctrl+alt+k");
        drainEvents();
        return stavelShortcut() == ctrlAltK;
    }));
    EXPECT_EQ(tab().recorderLine(), "");

    // Gets no signal, so this hold outlasts the recorder's patience.
    const ChildProcess holder(holdKeyboard);
    ASSERT_TRUE(waitUntil([&] { return holder.output().ends_with("holding\n"); }));
    tab().recordButton().click();
    EXPECT_TRUE(waitUntil([&] {
        drainEvents();
        return tab().recorderLine().contains("Another program holds the keyboard");
    }));
    // The message is a notice and not an end: the recording goes on.
    EXPECT_TRUE(model().isRecordingGlobalShortcut()) << "keys that it does not take still come";
}

TEST_F(ShortcutsTab, TheBadgeAndTheWarningFollowTheRegistrationAndRetryAsksTheShell) {
    // Before a first registration report the badge is empty, neither "Active" nor "Failed".
    EXPECT_EQ(tab().statusBadgeText(), "");
    EXPECT_TRUE(tab().warningSection().isHidden());
    model().setHotkeyStatus({.registeredRoles = {GlobalHotkeyRole::activateStavel}});
    drainEvents();
    EXPECT_EQ(tab().statusBadgeText(), "Active");

    model().setHotkeyStatus({.handlerInstallStatus = hotkeyStatus::kNoEventHandler,
                             .failures = {{.binding = stavelShortcut(), .osStatus = hotkeyStatus::kAlreadyTaken}}});
    drainEvents();
    EXPECT_EQ(tab().statusBadgeText(), "Failed");
    // The warning names the action, its shortcut and the reason in words.
    EXPECT_THAT(tab().warningText().toStdString(),
                testing::HasSubstr("Open Quellio (Super+Shift+V): Used by another program\n"));
    // No digit and no "status" may appear, which keeps raw error codes out of the text.
    EXPECT_THAT(tab().warningText().toStdString(), testing::Not(testing::ContainsRegex("[0-9]|status")));
    EXPECT_FALSE(tab().warningSection().isHidden());

    int retries = 0;
    model().onRetryHotkeys = [&] { ++retries; };
    tab().retryButton().click();
    // The tab does not register again by itself; it passes the request on through the model's
    // callback.
    EXPECT_EQ(retries, 1);

    // While recording the badge makes room for the recorder.
    tab().recordButton().click();
    // The failure reported above still stands; its badge is just not shown during a recording.
    EXPECT_EQ(tab().statusBadgeText(), "");
}

TEST_F(ShortcutsTab, ThePasteStacksShortcutsShowOnlyWhileTheStackIsAllowed) {
    EXPECT_TRUE(tab().stackShortcutRow().isHidden());

    // A copy, so the fixture's own model and the view on it keep the stack switched off.
    AppModel::Dependencies withStack = dependencies;
    withStack.allowPasteStack = true;
    AppModel stackModel(withStack);
    SettingsShortcutsTab stackTab(stackModel);
    // isHidden() looks at the row's own flag and not at its parents, so the tab need not be shown.
    EXPECT_FALSE(stackTab.stackShortcutRow().isHidden());
    stackTab.stackShortcutSwitch().click();
    EXPECT_TRUE(stackModel.settings().shortcuts.enableStackGlobalShortcut);
}

}  // namespace
}  // namespace quellio
