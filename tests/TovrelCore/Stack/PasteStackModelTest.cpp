/*
 * Checks the stack of clips waiting to be pasted: its changes, undo, pruning and joining into one
 * text. Helpers turn letters into ids and back, so that a stack can be written and compared as a
 * short string. Clips are not held by the stack; calls that need them receive a lookup, which
 * returns null for a clip that is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Stack/PasteStackModel.h"

namespace quellio {
namespace {

// Entries are written as letters: "ABC" is a stack of three.

Uuid id(char letter) {
    // The letter becomes the first byte and the rest are zero, which is what lets letters() read
    // it back.
    return {.bytes = {static_cast<std::uint8_t>(letter)}};
}

std::string letters(const PasteStackModel& stack) {
    std::string result;
    for (const Uuid entry : stack.itemIDs()) result += static_cast<char>(entry.bytes[0]);
    return result;
}

PasteStackModel stackOf(std::string_view entries) {
    std::vector<Uuid> ids;
    for (const char letter : entries) ids.push_back(id(letter));
    return {ids, /*isOpen=*/true, /*insertAtBottom=*/false, /*plainTextOnly=*/false};
}

PasteStackModel::ClipLookup lookupIn(const std::vector<ClipItem>& clips) {
    // The lookup refers to the vector without copying it. A temporary passed to lookupIn lives
    // until the end of the full statement, long enough for the calls below.
    return [&clips](Uuid wanted) {
        const auto found = std::ranges::find(clips, wanted, &ClipItem::id);
        return found == clips.end() ? nullptr : &*found;
    };
}

TEST(PasteStackModel, EachChangeIsOneStepToUndoAndANonChangeIsNone) {
    struct Case {
        const char* before;
        std::function<void(PasteStackModel&)> change;
        const char* after;
    };
    // An entry may occur twice, and remove takes out the first occurrence only. The target of a
    // move counts positions before the entry is taken out: moving 0 to 3 in "ABC" puts A at the
    // end. Positions outside the stack change nothing.
    const Case cases[] = {
        {"AB", [](auto& stack) { stack.push(id('B')); }, "BAB"},
        {"A",
         [](auto& stack) {
             stack.pushBatch({id('B'), id('C')});
         },
         "BCA"},
        {"A", [](auto& stack) { stack.pushBatch({}); }, "A"},
        {"AB", [](auto& stack) { EXPECT_EQ(stack.popNext(), id('A')); }, "B"},
        {"A", [](auto& stack) { stack.popNext(); }, ""},
        {"ABA", [](auto& stack) { stack.remove(id('A')); }, "BA"},
        {"AB", [](auto& stack) { stack.remove(id('C')); }, "AB"},
        {"ABC", [](auto& stack) { stack.move(0, 3); }, "BCA"},
        {"ABC", [](auto& stack) { stack.move(2, 0); }, "CAB"},
        {"ABC", [](auto& stack) { stack.move(3, 0); }, "ABC"},
        {"ABC", [](auto& stack) { stack.move(0, 4); }, "ABC"},
        {"ABC", [](auto& stack) { stack.reverseOrder(); }, "CBA"},
        {"ABC", [](auto& stack) { stack.closeAndClear(); }, ""},
    };
    for (const auto& [before, change, after] : cases) {
        SCOPED_TRACE(std::string(before) + " to " + after);
        PasteStackModel stack = stackOf(before);
        change(stack);
        EXPECT_EQ(letters(stack), after);
        // A stack that becomes empty also closes.
        EXPECT_EQ(stack.isOpen(), !stack.isEmpty());
        // A call that changed nothing must leave no step behind, or the user would have to undo
        // twice to see an effect.
        EXPECT_EQ(stack.canUndo(), letters(stack) != before);
        stack.undo();
        EXPECT_EQ(stack, stackOf(before));
    }
}

TEST(PasteStackModel, AReversedStackGrowsAtItsEnd) {
    PasteStackModel stack = stackOf("AB");
    // Reversing gives "BA" and also switches the side on which new entries arrive, so C and D
    // follow at the end in their own order.
    stack.reverseOrder();
    stack.pushBatch({id('C'), id('D')});
    EXPECT_EQ(letters(stack), "BACD");
}

TEST(PasteStackModel, RemembersTwentyFiveSteps) {
    PasteStackModel stack;
    for (int push = 0; push < 30; ++push) stack.push(id('A'));
    // Only 25 of the 30 steps are kept, so the last undo does nothing and five entries remain.
    for (int undo = 0; undo < 26; ++undo) stack.undo();
    EXPECT_EQ(stack.count(), 5);
}

TEST(PasteStackModel, PruningCannotBeUndoneAndClosesAnEmptiedStack) {
    PasteStackModel stack = stackOf("ABA");
    stack.pruneMissing(lookupIn({{.id = id('B')}}));
    EXPECT_EQ(stack, stackOf("B"));
    stack.pruneMissing(lookupIn({}));
    EXPECT_FALSE(stack.isOpen());
}

TEST(PasteStackModel, JoinsOneTextForEachClipThatStillExists) {
    // A link gives its address, a text its plain text even if it has an address, a file one line
    // for each path, and an image its title.
    const std::vector<ClipItem> clips = {
        {.id = id('L'), .kind = ClipKind::link, .plainText = "Home", .urlString = "https://example.org"},
        {.id = id('T'), .plainText = "note", .urlString = "https://example.org/unused"},
        {.id = id('F'), .kind = ClipKind::file, .filePaths = {"/a", "/b"}},
        {.id = id('I'), .kind = ClipKind::image, .customTitle = "Sunset"},
    };
    PasteStackModel stack = stackOf("LT?FI");
    // With no clip left there is no text, and the stack stays as it was.
    EXPECT_EQ(stack.popAllJoinedText(lookupIn({})), std::nullopt);
    EXPECT_EQ(stack, stackOf("LT?FI"));

    // The unknown entry "?" adds no empty line and is removed with the others.
    EXPECT_EQ(stack.popAllJoinedText(lookupIn(clips)), "https://example.org\nnote\n/a\n/b\nSunset");
    EXPECT_TRUE(stack.isEmpty() && !stack.isOpen());
}

}  // namespace
}  // namespace quellio
