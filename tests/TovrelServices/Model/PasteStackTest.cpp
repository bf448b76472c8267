/*
 * Drives the paste stack through a fake pasteboard and desktop. The top entry is written to the
 * pasteboard, and the change count noted for it tells whether the pasteboard still holds it. A
 * paste takes the entry, and the next one is written only after a delay, so the tests wait for
 * that state before they go on.
 */
#include <gmock/gmock.h>

#include "Support/Core/Wait.h"
#include "Support/ModelFixture.h"
#include "TovrelServices/Paste/ClipboardOperations.h"

namespace quellio {
namespace {

using testing::ElementsAre;

// Without allowPasteStack neither a push, the panel nor the shortcut opens the stack, and a
// capture does not feed it. The pasteboard stays empty because nothing was armed.
TEST(ModelPasteStackSwitchedOff, NothingOpensIt) {
    ModelFixture fixture;
    fixture.model().pushItemsToStack({fixture.capture("a")});
    fixture.model().activateStackFromStavel();
    fixture.model().toggleStackFromGlobalHotkey();
    fixture.capture("b");
    EXPECT_EQ(fixture.model().pasteStack(), PasteStackModel());
    EXPECT_EQ(fixture.pasteboard.string(), std::nullopt);
}

/// An open stack of "a", "b" and "c".
class ModelPasteStack : public testing::Test, public ModelFixture {
protected:
    // The clips are captured by their member initializer, before this body runs. The flag must be
    // set before the relaunch that builds the model anew, and the callback before the push that
    // opens the stack.
    ModelPasteStack() {
        dependencies.allowPasteStack = true;
        relaunch();
        model().onStackVisibilityChanged = [this](bool isOpen) { isShown = isOpen; };
        model().pushItemsToStack(clips);
    }

    // The text alone is not enough: a plain copy can put the same text there. The change count has
    // to be the one that the stack noted for its top.
    bool waitUntilArmed(const std::string& text) {
        return waitUntil([&] {
            return pasteboard.string() == text && model().stackSync().armedTopChangeCount == pasteboard.changeCount();
        });
    }

    /// Until whatever an observed paste has scheduled has had its turn.
    bool waitOutTheAdvanceDelay() {
        // Shared, because the scheduled call may still come after a wait that gave up and
        // returned.
        const auto isOver = std::make_shared<bool>();
        ClipboardOperations::schedule(2 * model().observedPasteAdvanceDelay, [isOver] { *isOver = true; });
        return waitUntil([&] { return *isOver; });
    }

    const std::vector<ClipRef> clips = captureAll({"a", "b", "c"});
    bool isShown = false;
};

TEST_F(ModelPasteStack, EachPasteElsewhereTakesTheNextEntryUntilItCloses) {
    for (const char* text : {"a", "b", "c"}) {
        ASSERT_TRUE(waitUntilArmed(text));
        EXPECT_TRUE(isShown);
        model().handleObservedExternalCmdV(/*isSyntheticEvent=*/false);
    }
    EXPECT_TRUE(waitUntil([&] { return !isShown; }));
}

TEST_F(ModelPasteStack, ACopyRightAfterAPasteIsNotOverwritten) {
    model().handleObservedExternalCmdV(/*isSyntheticEvent=*/false);
    // Raises the change count between the paste and the delayed advance, which then has to leave
    // both the pasteboard and the three entries alone.
    pasteboard.write({PasteboardItem::withString("fresh copy")});
    ASSERT_TRUE(waitOutTheAdvanceDelay());
    EXPECT_EQ(pasteboard.string(), "fresh copy");
    EXPECT_EQ(model().pasteStack().count(), 3);
}

TEST_F(ModelPasteStack, AClipCopiedFromThePanelIsPastedBeforeTheStackIsArmedAgain) {
    // The copy takes precedence until it is pasted once: preloading does not replace it, and the
    // paste uses up the copy instead of an entry, so the count stays 3.
    model().copyItem(clips[2]->id);
    model().preloadTopOfStack();
    EXPECT_EQ(pasteboard.string(), "c");

    model().handleObservedExternalCmdV(/*isSyntheticEvent=*/false);
    EXPECT_TRUE(waitUntilArmed("a"));
    EXPECT_EQ(model().pasteStack().count(), 3);
}

TEST_F(ModelPasteStack, ItsOwnPastesArmTheNextEntryAfterTheKeyStroke) {
    // Takes "b" out of the middle, which leaves "a" and "c". Each wait lets the key stroke go out
    // before the next paste.
    model().pasteSpecificStackItem(clips[1]->id);
    EXPECT_EQ(pasteboard.string(), "b");
    ASSERT_TRUE(waitUntilArmed("a"));
    model().popAndPasteTopOfStack();
    EXPECT_EQ(pasteboard.string(), "a");
    ASSERT_TRUE(waitUntilArmed("c"));
    EXPECT_EQ(desktop.keyStrokeCount, 2);
}

TEST_F(ModelPasteStack, FollowsCapturesAndDeletionsAndPastesAllAsOneText) {
    model().deleteItems({clips[0]->id});
    EXPECT_EQ(pasteboard.string(), "b");
    capture("new");
    EXPECT_EQ(pasteboard.string(), "new");

    // Joins in stack order, top first, and closes the stack. The clips remain in the history.
    model().pasteAllFromStack();
    EXPECT_EQ(pasteboard.string(), "new\nb\nc");
    EXPECT_FALSE(isShown);
    EXPECT_THAT(visibleTexts(), ElementsAre("new", "b", "c"));
}

TEST_F(ModelPasteStack, ItsShortcutClosesAndOpensIt) {
    model().toggleStackFromGlobalHotkey();
    EXPECT_FALSE(isShown);
    EXPECT_EQ(model().stackSync(), PasteStackSyncState{});
    // Closing dropped the entries, so the stack opens empty.
    model().toggleStackFromGlobalHotkey();
    EXPECT_TRUE(isShown && model().pasteStack().isEmpty());
}

}  // namespace
}  // namespace quellio
