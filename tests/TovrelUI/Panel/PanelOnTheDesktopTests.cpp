#include <gmock/gmock.h>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/Wait.h"
#include "Support/EditorWindow.h"
#include "Support/ModelFixture.h"
#include "Support/UserInput.h"
#include "TovrelServices/Capture/ClipboardMonitor.h"
#include "TovrelServices/Hotkeys/GlobalHotkeyManager.h"
#include "TovrelUI/Panel/StavelPanelController.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

/// The panel as the user meets it: the X server's clipboard, the stored global shortcut, real key strokes and clicks,
/// and an editor in front that copies and is pasted into.
class PanelOnTheDesktop : public testing::Test {
protected:
    PanelOnTheDesktop() {
        model.onStavelShouldHide = [this](bool) { controller.hide(); };
        const HotkeyRegistrationReport report = hotkeys.registerShortcuts(
            model.settings().shortcuts, [this] { controller.isVisible() ? controller.hide() : controller.show(); }, {},
            {});
        EXPECT_FALSE(report.stavelShortcutFailed());
        monitor.start();
        for (const char* text : {"one", "two", "three"}) copyInEditor(text);
    }

    /// What the editor holds is replaced by the text, selected and copied.
    void copyInEditor(const std::string& text) {
        userInput::press("ctrl+a");
        userInput::type(text);
        userInput::press("ctrl+a");
        userInput::press("ctrl+c");
        ASSERT_TRUE(waitUntil([&] { return model.items()->front()->plainText == text; })) << text;
    }

    void openPanel() {
        userInput::press("super+shift+v");
        ASSERT_TRUE(waitUntil([&] { return controller.isVisible() && !editor.hasKeyboard(); }));
    }

    std::vector<std::string> historyTexts() { return textsOf(*model.items()); }

    ModelFixture history;
    /// Older than every copy, so that it is last in the strip.
    ClipRef rich = history.capture(ClipItem{
        .kind = ClipKind::richText, .plainText = "bold", .rtfData = R"({\rtf1\b bold})", .htmlString = "<b>bold</b>"});
    const std::unique_ptr<Pasteboard> clipboard = Pasteboard::openGeneral();
    DirectPasteService directPaste{*clipboard, history.exporter};
    AppModel model{{.store = history.store, .defaults = history.defaults, .directPaste = directPaste}};
    ClipboardMonitor monitor{model};
    StavelPanelController controller{model};
    GlobalHotkeyManager hotkeys;
    EditorWindow editor;
};

TEST_F(PanelOnTheDesktop, TheShortcutAndTheKeysPasteTheChosenClipOnce) {
    openPanel();
    userInput::press("Right");
    userInput::press("Return");
    // The copied text was still selected in the editor, so a paste replaces it, and a second paste would show.
    EXPECT_EQ(editor.waitForText("two"), "two");
    EXPECT_FALSE(controller.isVisible());
    EXPECT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));

    userInput::press("ctrl+a");
    openPanel();
    userInput::press("ctrl+3");
    EXPECT_EQ(editor.waitForText("one"), "one");
}

TEST_F(PanelOnTheDesktop, PlainTextLeavesTheFormattingBehind) {
    openPanel();
    userInput::press("ctrl+Down");
    userInput::press("shift+Return");
    ASSERT_TRUE(waitUntil([&] { return !editor.pastedTypes().empty(); })) << model.toastMessage().value_or("");
    EXPECT_THAT(editor.pastedTypes(), Not(Contains("text/html")));
    EXPECT_EQ(editor.waitForText("bold"), "bold");
}

TEST_F(PanelOnTheDesktop, TypingStraightAwaySearchesAndEscapeGivesTheKeyboardBack) {
    userInput::press("super+shift+v");
    userInput::type("tw");
    ASSERT_TRUE(waitUntil([&] { return model.searchQuery().text == "tw"; })) << model.searchQuery().text;
    EXPECT_EQ(editor.text(), "three") << "no letter went to the editor";

    userInput::press("Escape");
    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([&] { return !controller.isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
    userInput::type("x");
    EXPECT_EQ(editor.waitForText("x"), "x");
}

TEST_F(PanelOnTheDesktop, DeletingAClipCanBeUndone) {
    openPanel();
    userInput::press("Delete");
    ASSERT_TRUE(waitUntil([&] { return historyTexts().size() == 3; }));
    EXPECT_THAT(historyTexts(), ElementsAre("two", "one", "bold"));
    userInput::press("ctrl+z");
    ASSERT_TRUE(waitUntil([&] { return historyTexts().size() == 4; }));
    EXPECT_THAT(historyTexts(), ElementsAre("three", "two", "one", "bold"));
    EXPECT_TRUE(controller.isVisible());
}

TEST_F(PanelOnTheDesktop, AClickElsewhereHidesThePanelAndReachesItsWindow) {
    openPanel();
    userInput::click(EditorWindow::kInside);
    ASSERT_TRUE(waitUntil([&] { return !controller.isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
    // The click put the caret below the text, so typing adds to it instead of replacing the selection.
    userInput::type("x");
    EXPECT_EQ(editor.waitForText("threex"), "threex");
}

TEST_F(PanelOnTheDesktop, ACardDraggedOntoAnotherApplicationArrivesThere) {
    openPanel();
    StavelCardStripNSView& strip = controller.cardStrip();
    const QPoint card = strip.mapToGlobal(strip.entryFrame(1).center().toPoint());
    // One process for the whole gesture: while the drag runs, this test is inside it and cannot start another.
    std::vector<std::string> gesture = {"xdotool"};
    const auto moveTo = [&](QPoint point) {
        gesture.insert(gesture.end(),
                       {"mousemove", std::to_string(point.x()), std::to_string(point.y()), "sleep", "0.1"});
    };
    moveTo(card);
    gesture.insert(gesture.end(), {"mousedown", "1"});
    // In steps, so that both ends of the drag see the pointer arrive.
    for (const QPoint point :
         {card + QPoint(10, 0), card - QPoint(0, 60), EditorWindow::kInside, EditorWindow::kInside + QPoint(5, 5)}) {
        moveTo(point);
    }
    gesture.insert(gesture.end(), {"mouseup", "1"});
    ChildProcess hand(gesture);
    EXPECT_TRUE(waitUntil([&] { return editor.text().find("two") != std::string::npos; })) << editor.text();
    EXPECT_THAT(editor.pastedTypes(), Contains("text/plain"));
    EXPECT_TRUE(waitUntil([&] { return !controller.isVisible(); }));
    EXPECT_THAT(historyTexts(), ElementsAre("three", "two", "one", "bold")) << "the drop is no copy";
}

}  // namespace
}  // namespace quellio
