/*
 * Feeds key presses straight into StavelKeyMap and checks two things: whether the map consumed the
 * key, and what changed in the model, the pasteboard or the hooks. A false answer matters as much
 * as a true one, because it leaves the key to the focused widget, an open sheet or an input
 * method. The outcome depends on shared state that each test sets up first: the selection, the
 * search text, the focus inside the panel, an open sheet or loupe, and the configured modifiers.
 * Keys within a test build on each other, so their order is part of the test.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/OpenedUrls.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Panel/PresentedSheets.h"
#include "TovrelUI/Panel/StavelKeyMap.h"

namespace quellio {
namespace {

using testing::ElementsAre;

// The member order matters: the key map comes last because it takes the panel and hooks that use
// the counters. The field is a child of the panel but declared after it, so it is destroyed first
// and detaches itself before the panel would delete its children.
class KeyMap : public testing::Test, public ModelFixture {
public:
    KeyMap() {
        // Counts into the same hideCount as the hidePanel hook below, so the tests see that a hide
        // was asked for but not by which route.
        model().onStavelShouldHide = [this](bool) { ++hideCount; };
        model().onLoupeVisibilityChanged = [](bool) {};
        model().selectFirst();
        panel.focusResults();
    }

    /// Presses keys such as "Ctrl+Shift+N", and answers whether the map consumed them.
    bool press(const char* keys, const QString& characters = {}) {
        const QKeyCombination combination = QKeySequence(keys)[0];
        // Without characters the event carries no text, so a press such as "Ctrl+F" can be
        // recognized by its key and modifiers alone.
        const QKeyEvent event(QEvent::KeyPress, combination.key(), combination.keyboardModifiers(), characters);
        return keyMap.handleKeyDown(KeyPress::from(event));
    }

    // Every character but the space is sent under the key A, so the map has to go by the text and
    // not by the key code. Space keeps its own key because it is also a command.
    bool type(const QString& character) { return press(character == " " ? "Space" : "A", character); }

    void enterSearchField() {
        press("Ctrl+F");
        // The model's search focus and the widget's focus are separate here: this plain field does
        // not follow the model, so both are set.
        field.setFocus();
    }

    std::vector<ClipRef> clips = captureAll({"ant", "bee", "cat", "dog"});
    int hideCount = 0;
    int quitCount = 0;
    bool hasFullKeyboardAccess = false;
    std::string forwarded;
    KeyableOverlayPanel panel;
    QLineEdit field{&panel};
    // The pinboard editor's hook collects the characters and answers whether it holds any so far.
    // A key without text is therefore refused as long as nothing was typed into it before, and
    // accepted afterwards.
    StavelKeyMap keyMap{
        model(),
        panel,
        {.fullKeyboardAccessEnabled = [this] { return hasFullKeyboardAccess; },
         .hidePanel = [this] { ++hideCount; },
         .quit = [this] { ++quitCount; },
         .forwardToPinboardEditor = [this](const KeyPress& key) { return !(forwarded += key.characters).empty(); }}};
};

TEST_F(KeyMap, ArrowsMoveTheSelection) {
    // Each step starts from the selection that the one before it left: Right goes from "ant" to
    // "bee", and Shift+Right then adds "cat".
    const std::pair<const char*, std::vector<std::string>> steps[] = {
        {"Right", {"bee"}},   {"Shift+Right", {"bee", "cat"}},         {"Alt+Left", {"bee"}}, {"Ctrl+Down", {"dog"}},
        {"Ctrl+Up", {"ant"}}, {"Ctrl+A", {"ant", "bee", "cat", "dog"}}};
    for (const auto& [keys, selected] : steps) {
        EXPECT_TRUE(press(keys)) << keys;
        EXPECT_EQ(selectedTexts(), selected) << keys;
    }
    for (const char* keys : {"Up", "Down", "Alt+3", "Ctrl+0", "Alt+Return", "Ctrl+Shift+A"}) {
        EXPECT_FALSE(press(keys)) << keys;
    }
}

TEST_F(KeyMap, PastesFollowTheConfiguredModifiers) {
    capture(ClipItem{.kind = ClipKind::richText, .plainText = "rich", .htmlString = "<b>rich</b>"});
    model().selectFirst();
    const auto pastedBy = [&](const char* keys) -> std::string {
        // Emptied before each key, so that "nothing" means that this key wrote nothing and not
        // that an earlier paste is still there.
        pasteboard.fill({});
        press(keys);
        return pasteboard.string().value_or("nothing") + (pasteboard.contents()->html() ? " with markup" : "");
    };
    EXPECT_EQ(pastedBy("Return"), "rich with markup");
    EXPECT_EQ(pastedBy("Shift+Enter"), "rich");
    EXPECT_EQ(pastedBy("Ctrl+1"), "rich with markup");
    EXPECT_EQ(pastedBy("Ctrl+Shift+1"), "rich");
    EXPECT_EQ(pastedBy("Ctrl+C"), "rich with markup");
    // Five keys but four hides: Ctrl+C copies and leaves the panel open.
    EXPECT_EQ(hideCount, 4);

    model().updateSettings([](TovrelSettings& settings) {
        settings.shortcuts.quickPasteModifier = ModifierKeyChoice::option;
        settings.shortcuts.plainTextModifier = ModifierKeyChoice::control;
    });
    EXPECT_EQ(pastedBy("Ctrl+1"), "nothing");
    EXPECT_EQ(pastedBy("Shift+Return"), "nothing");
    // The control choice answers to Qt's Meta modifier and the option choice to Alt. Since the
    // rich clip was captured last and stands first, Alt+3 reaches "bee", after "rich" and "ant".
    EXPECT_EQ(pastedBy("Meta+Return"), "rich");
    EXPECT_EQ(pastedBy("Alt+3"), "bee");
}

TEST_F(KeyMap, CommandsReachTheModelAndItsHooks) {
    const Uuid work = addPinboard("Work", {clips[2]});
    std::string hooks;
    model().onOpenSettings = [&] { hooks += "settings "; };
    model().onPresentPinPicker = [&] { hooks += "picker"; };
    for (const char* keys : {"Ctrl+,", "Ctrl+P", "Ctrl+Q", "Ctrl+T"}) EXPECT_TRUE(press(keys)) << keys;
    EXPECT_EQ(hooks, "settings picker");
    EXPECT_EQ(quitCount, 1);
    EXPECT_TRUE(model().isPaused());

    // Two deletions and one undo: "ant" goes, then "bee", which the selection moved on to, and
    // Ctrl+Z brings back "bee" alone.
    press("Del");
    press("Ctrl+Backspace");
    press("Ctrl+Z");
    EXPECT_THAT(visibleTexts(), ElementsAre("bee", "cat", "dog"));

    press("Ctrl+Right");
    EXPECT_EQ(model().activePinboardID(), work);
    press("Ctrl+Left");
    EXPECT_EQ(model().activePinboardID(), std::nullopt);
    model().setSearchText("cat");
    // The search leaves "cat", which is pinned to Work, and Ctrl+G goes to the board that holds
    // it.
    press("Ctrl+G");
    EXPECT_EQ(model().activePinboardID(), work);
}

TEST_F(KeyMap, ASheetReplacesTheLoupeAndKeepsThePanelsKeysAway) {
    const std::pair<const char*, std::function<bool()>> sheets[] = {
        {"Ctrl+N", [&] { return model().isPresentingNewItem(); }},
        {"Ctrl+Shift+N", [&] { return model().isPresentingNewPinboard(); }},
        {"Ctrl+/", [&] { return model().isPresentingShortcutsSheet(); }},
        {"Ctrl+Shift+?", [&] { return model().isPresentingShortcutsSheet(); }},
        {"Ctrl+R", [&] { return model().renamingItem() == clips[0]; }},
        {"Ctrl+E", [&] { return model().editingItem() == clips[0]; }}};
    for (const auto& [keys, isOpen] : sheets) {
        SCOPED_TRACE(keys);
        press("Space");
        ASSERT_TRUE(model().isLoupeOpen());
        press(keys);
        EXPECT_TRUE(isOpen() && !model().isLoupeOpen());

        // Consumed without effect: the key must neither pause capturing behind the sheet nor
        // travel on. The editing keys on the next line are refused instead, so that the sheet can
        // have them.
        EXPECT_TRUE(press("Ctrl+T") && !model().isPaused());
        EXPECT_FALSE(press("Backspace") || press("Return") || press("Space") || press("Ctrl+1"));
        EXPECT_TRUE(press("Esc") && !hasModalSheetPresented(model()));
    }
    EXPECT_EQ(hideCount, 0);

    model().setPreviewingItem(clips[0]);
    EXPECT_TRUE(press("Space") && !model().previewingItem());
    // Typed before the pinboard sheet opens, so it must not show up in forwarded, which ends up as
    // "y" alone.
    type("x");
    model().setPresentingNewPinboard(true);
    EXPECT_TRUE(type("y"));
    EXPECT_EQ(forwarded, "y");
}

TEST_F(KeyMap, EscapeTakesAwayOneLayerAtATime) {
    model().setSearchText("a");
    press("Space");
    // The three presses close the loupe, then clear the search, then hide the panel.
    press("Esc");
    EXPECT_TRUE(!model().isLoupeOpen() && model().searchQuery().isActive());
    press("Esc");
    EXPECT_TRUE(!model().searchQuery().isActive() && hideCount == 0);
    press("Esc");
    EXPECT_EQ(hideCount, 1);
}

TEST_F(KeyMap, TypingStartsANewSearchAndTheFieldTakesItOver) {
    model().setSearchText("old");
    // After this call the next typed character begins a new search, which is why "old" is missing
    // from the text below.
    keyMap.panelDidShow();
    for (const char* character : {"+", "$", "\t", "ab"}) EXPECT_FALSE(type(character)) << character;
    for (const char* character : {"é", "-", " ", "7"}) EXPECT_TRUE(type(character)) << character;
    EXPECT_EQ(model().searchQuery().text, "é- 7");
    EXPECT_TRUE(model().isSearchFocused());

    field.setText("é");
    // Mimics a field that took the focus with its text selected. A key passed on to it in that
    // state would replace "é" and lose what was typed meanwhile.
    field.selectAll();
    const Subscription view = model().observe([&] { field.setFocus(); });
    model().setShowAllFilters(true);
    EXPECT_FALSE(type("+"));
    EXPECT_EQ(field.text(), "é- 7");
    // The caret stands after all four characters, so the "+" that the map leaves to the field is
    // added at the end.
    EXPECT_TRUE(field.cursorPosition() == 4 && !field.hasSelectedText());
}

TEST_F(KeyMap, TheSearchFieldKeepsItsEditingKeys) {
    for (const char* keys : {"Down", "Right", "Tab", "Shift+Backtab"}) {
        enterSearchField();
        EXPECT_TRUE(press(keys) && !model().isSearchFocused() && !panel.fieldEditor()) << keys;
    }
    enterSearchField();
    // With search text, Right belongs to the caret. In the loop above the search was empty, and
    // the same key left the field.
    model().setSearchText("a");
    for (const char* keys : {"Right", "Left", "Backspace", "Space", "Ctrl+A", "Ctrl+Z"})
        EXPECT_FALSE(press(keys)) << keys;
    EXPECT_TRUE(press("Ctrl+F") && model().showAllFilters());
    // Extends the selection over the visible clips: "a" matches "ant" and "cat", so "bee" between
    // them is skipped.
    press("Shift+Right");
    EXPECT_THAT(selectedTexts(), ElementsAre("ant", "cat"));

    model().setSearchText("no such clip");
    EXPECT_TRUE(press("Return") && !model().isSearchFocused() && hideCount == 0);
    enterSearchField();
    model().setSearchText("dog");
    press("Return");
    EXPECT_EQ(pasteboard.string(), "dog");
}

TEST_F(KeyMap, StandsAsideWhileAnInputMethodComposes) {
    panel.show();
    // Qt gives a widget the application's keyboard focus only in the active window.
    ASSERT_TRUE(waitUntil([&] { return panel.isActiveWindow(); }));
    enterSearchField();
    QInputMethodEvent composing("にほ", {});
    QApplication::sendEvent(&field, &composing);
    EXPECT_FALSE(press("Return") || press("Shift+Left"));

    // An empty input method event ends the composition without committing text, and Return belongs
    // to the map again.
    QInputMethodEvent finished;
    QApplication::sendEvent(&field, &finished);
    EXPECT_TRUE(press("Return"));
}

TEST_F(KeyMap, FullKeyboardAccessLeavesTabAndTheFocusedControlsKeysAlone) {
    QPushButton button(&panel);
    button.setFocus();
    hasFullKeyboardAccess = true;
    // All three keys are left to the focused button. Right, which it is not granted, still moves
    // the selection.
    EXPECT_FALSE(press("Tab") || press("Space") || press("Return"));
    EXPECT_TRUE(press("Right"));
    panel.focusResults();
    EXPECT_TRUE(press("Space"));
}

TEST_F(KeyMap, TheKeypadTabAndTheSelectionCommandsAct) {
    // A keypad digit as the X server reports it: by its position, with the keypad flag that the map ignores.
    const auto pressKeypad = [&](int digit, Qt::KeyboardModifiers modifiers) {
        // Indexed by the digit, so 3 is sent with scan code 89.
        constexpr quint32 kKeypadPositions[] = {90, 87, 88, 89, 83, 84, 85, 79, 80, 81};
        const QString character = QString::number(digit);
        const QKeyEvent event(QEvent::KeyPress, Qt::Key_0 + digit, modifiers | Qt::KeypadModifier,
                              kKeypadPositions[digit], 0, 0, character);
        return keyMap.handleKeyDown(KeyPress::from(event));
    };
    EXPECT_TRUE(pressKeypad(3, Qt::ControlModifier));
    EXPECT_EQ(pasteboard.string(), "cat");
    EXPECT_FALSE(pressKeypad(0, Qt::ControlModifier) || pressKeypad(3, Qt::AltModifier));

    EXPECT_TRUE(press("Tab") && model().isSearchFocused());
    EXPECT_TRUE(press("Tab") && !model().isSearchFocused());

    OpenedUrls opened({"https"});
    const ClipRef link = capture(ClipItem{.kind = ClipKind::link, .plainText = "https://example.org/a"});
    model().selectSingle(link->id);
    EXPECT_TRUE(press("Ctrl+O"));
    EXPECT_THAT(opened.urls(), ElementsAre("https://example.org/a"));

    // With nothing to act on, the keys are still the panel's, and open nothing.
    model().setSearchText("no such clip");
    model().setSearchFocused(false);
    // Makes sure that the empty result also took away the link's selection, or the two keys below
    // would open a sheet for it.
    ASSERT_EQ(model().primarySelectedItem(), nullptr);
    EXPECT_TRUE(press("Ctrl+R") && press("Ctrl+E"));
    EXPECT_FALSE(hasModalSheetPresented(model()));

    model().setEditingItem(link);
    // The keys are consumed, yet no second sheet opens over the edit sheet, which keeps its item.
    EXPECT_TRUE(press("Ctrl+N") && press("Ctrl+Shift+N") && press("Ctrl+,"));
    EXPECT_TRUE(!model().isPresentingNewItem() && !model().isPresentingNewPinboard() && model().editingItem());
    EXPECT_FALSE(press("Space"));  // the edit sheet's text types it
}

}  // namespace
}  // namespace quellio
