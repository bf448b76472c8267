#include <gmock/gmock.h>

#include <algorithm>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/Wait.h"
#include "Support/EditorWindow.h"
#include "Support/UserInput.h"

namespace quellio {
namespace {

using testing::Contains;
using testing::ElementsAre;

/// The program running beside an editor that has copied "one", "two" and "three", in that order, and holds the last
/// of them selected, so that a paste replaces it and a second paste would show.
class DesktopPanel : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
        for (const char* text : {"one", "two", "three"}) {
            userInput::press("ctrl+a");
            userInput::type(text);
            userInput::press("ctrl+a");
            userInput::press("ctrl+c");
            ASSERT_TRUE(quellio.waitForClip(text)) << text;
        }
    }

    void openPanel() {
        userInput::press("super+shift+v");
        ASSERT_TRUE(waitUntil([&] { return !editor.hasKeyboard(); })) << quellio.errors();
    }

    std::vector<std::string> storedTexts() const {
        std::vector<std::string> texts;
        for (const StoredClip& clip : quellio.clips()) {
            if (!clip.plainText.starts_with("probe")) texts.push_back(clip.plainText);
        }
        return texts;
    }

    QuellioHome home;
    EditorWindow editor;
    RunningQuellio quellio{home};
};

TEST_F(DesktopPanel, TheShortcutRightAndReturnPasteTheSecondNewestOnce) {
    openPanel();
    userInput::press("Right");
    userInput::press("Return");
    EXPECT_EQ(editor.waitForText("two"), "two");
    EXPECT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));

    userInput::press("ctrl+a");
    openPanel();
    userInput::press("ctrl+3");
    EXPECT_EQ(editor.waitForText("one"), "one");
    EXPECT_THAT(storedTexts(), ElementsAre("three", "two", "one")) << "a paste is not copied again";
}

TEST_F(DesktopPanel, ShiftReturnPastesPlainText) {
    // The editor's copies carry formatting too.
    openPanel();
    userInput::press("Return");
    ASSERT_TRUE(waitUntil([&] { return !editor.pastedTypes().empty(); })) << quellio.errors();
    EXPECT_THAT(editor.pastedTypes(), Contains("text/html"));

    userInput::press("ctrl+a");
    openPanel();
    userInput::press("shift+Return");
    ASSERT_TRUE(waitUntil([&] { return std::ranges::count(editor.pastedTypes(), "text/html") == 0; }))
        << quellio.errors();
    EXPECT_THAT(editor.pastedTypes(), Contains("text/plain"));
    EXPECT_EQ(editor.waitForText("three"), "three");
}

TEST_F(DesktopPanel, LettersTypedStraightAfterTheShortcutSearch) {
    userInput::press("super+shift+v");
    userInput::type("tw");
    userInput::press("Return");
    // Only "two" has those letters; had one gone to the editor, it would stand there.
    EXPECT_EQ(editor.waitForText("two"), "two");
}

TEST_F(DesktopPanel, DeleteAndUndoAndEscapeGivesTheKeyboardBack) {
    openPanel();
    userInput::press("Delete");
    EXPECT_TRUE(waitUntil([&] { return storedTexts() == std::vector<std::string>{"two", "one"}; }));
    userInput::press("ctrl+z");
    EXPECT_TRUE(waitUntil([&] { return storedTexts() == std::vector<std::string>{"three", "two", "one"}; }));

    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
    userInput::type("x");
    EXPECT_EQ(editor.waitForText("x"), "x");
}

TEST_F(DesktopPanel, AClickElsewhereHidesThePanelAndReachesThatWindow) {
    openPanel();
    userInput::click(EditorWindow::kInside);
    ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
    // The click put the caret after the text, so typing adds to it instead of replacing the selection.
    userInput::type("x");
    EXPECT_EQ(editor.waitForText("threex"), "threex");
}

TEST_F(DesktopPanel, ACardDraggedOntoTheEditorArrivesThere) {
    openPanel();
    // The panel stands 14 points above the bottom of the 1920 by 1080 screen and is 328 tall; the second card lies
    // 16 points in, after a card of 256 and a gap of 14.
    const QPoint secondCard(14 + 16 + 256 + 14 + 128, 1080 - 14 - 328 / 2);
    std::vector<std::string> gesture = {"xdotool"};
    const auto moveTo = [&](QPoint point) {
        gesture.insert(gesture.end(),
                       {"mousemove", std::to_string(point.x()), std::to_string(point.y()), "sleep", "0.1"});
    };
    moveTo(secondCard);
    gesture.insert(gesture.end(), {"mousedown", "1"});
    for (const QPoint point : {secondCard + QPoint(10, 0), secondCard - QPoint(0, 80), EditorWindow::kInside,
                               EditorWindow::kInside + QPoint(5, 5)}) {
        moveTo(point);
    }
    gesture.insert(gesture.end(), {"mouseup", "1"});
    ASSERT_EQ(runCommand(gesture).status, 0);

    EXPECT_TRUE(waitUntil([&] { return editor.text().find("two") != std::string::npos; })) << editor.text();
    EXPECT_THAT(editor.pastedTypes(), Contains("text/plain"));
    EXPECT_TRUE(waitUntil([&] { return editor.hasKeyboard(); })) << "the drop hides the panel";
    EXPECT_THAT(storedTexts(), ElementsAre("three", "two", "one"));
}

}  // namespace
}  // namespace quellio
