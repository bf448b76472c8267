/*
 * Checks that text can pass through an editor and be saved with its untouched parts as they were
 * stored. A draft takes the stored text, gives out a shown form with simpler breaks, and is told
 * of each edit by position, units removed and units typed; result() then turns the edited text
 * back into its stored form. The tests therefore change a QString and the draft side by side, in
 * the same order. A character tally follows edits the same way and must agree with a full count.
 */
#include <gmock/gmock.h>

#include <random>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Sheets/TextDraft.h"

namespace quellio {
namespace {

// Shown, each CR LF is one unit, so the text has 19 units: breaks stand at 7, 13 and 14, and
// position 19 is its end.
const std::string kStored = "one\u00A0two\r\nthree\r\n\r\nfour";

TEST(TextDraft, GivesBackTheStoredTextUntouchedAndKeepsItAroundAnEdit) {
    const TextDraft untouched(kStored);
    EXPECT_EQ(untouched.shown(), toQt("one\u00A0two\nthree\n\nfour"));
    EXPECT_EQ(untouched.result(untouched.shown()), kStored);

    // Each edit: at, removed, typed.
    struct Edit {
        int at;
        int removed;
        QString typed;
    };
    const struct {
        std::vector<Edit> edits;
        std::string saved;
    } cases[] = {
        {{{19, 0, "!"}}, "one\u00A0two\r\nthree\r\n\r\nfour!"},
        {{{0, 3, "ONE"}}, "ONE\u00A0two\r\nthree\r\n\r\nfour"},
        {{{14, 0, "new\n"}}, "one\u00A0two\r\nthree\r\nnew\r\n\r\nfour"},
        {{{7, 1, {}}}, "one\u00A0twothree\r\n\r\nfour"},
        {{{0, 1, "O"}, {19, 0, "!"}}, "One\u00A0two\r\nthree\r\n\r\nfour!"},
        {{{0, 19, {}}}, ""},
        {{{3, 1, " "}, {3, 1, "\u00A0"}}, kStored},
    };
    for (const auto& [edits, saved] : cases) {
        TextDraft draft(kStored);
        QString edited = draft.shown();
        // Positions count in the text as the earlier edits of the case left it, so both copies
        // must take the edits in this order.
        for (const auto& [at, removed, typed] : edits) {
            edited.replace(at, removed, typed);
            draft.replace(at, removed, static_cast<int>(typed.size()));
        }
        EXPECT_EQ(draft.result(edited), saved) << fromQt(edited);
    }

    TextDraft mixed("a\nb\r\nc\rd");
    mixed.replace(7, 0, 2);
    EXPECT_EQ(mixed.result(toQt("a\nb\nc\rd\ne")), "a\nb\r\nc\rd\ne") << "only CR LF everywhere makes new breaks CR LF";
    const TextDraft invalid("caf\xC3");
    EXPECT_EQ(invalid.result(invalid.shown()), "caf\xC3") << "bytes that are not UTF-8 stay as they are untouched";
}

TEST(TextDraft, NeverSplitsACharacterOfTwoUnits) {
    TextDraft draft("x😀y");
    // Both faces begin with the same UTF-16 unit and differ only in the second, so a result pieced
    // together unit by unit could tear one apart.
    draft.replace(1, 2, 2);
    EXPECT_EQ(draft.result(toQt("x😃y")), "x😃y");
}

TEST(TextDraft, HandsALongLineToTheEditorInPiecesAndJoinsThemAgain) {
    std::string words;
    while (words.size() < 20'000) words += "word ";
    const std::string spaceless(9000, 'x');
    const std::string stored = words + "\r\n" + spaceless + "\r\nend";
    const TextDraft draft(stored);
    ASSERT_GT(draft.addedBreaks().size(), 6u);
    for (const QString& line : draft.shown().split('\n')) EXPECT_LE(line.size(), TextDraft::kLongestLine);
    EXPECT_EQ(draft.result(draft.shown()), stored);

    TextDraft edited(stored);
    QString text = draft.shown();
    const int at = draft.addedBreaks()[2] + 1;
    text.insert(at, "NEW ");
    edited.replace(at, 0, 4);
    text.append("!");
    // The "!" is already in the text, so the place where it went in is one less than the new size.
    edited.replace(static_cast<int>(text.size()) - 1, 0, 1);
    std::string expected = stored + "!";
    // Three added breaks stand before the insertion, each one unit in the shown text and nothing
    // in the stored one, hence the 3 taken off.
    expected.insert(fromQt(draft.shown().left(at)).size() - 3, "NEW ");
    EXPECT_EQ(edited.result(text), expected) << "the editor's own breaks never reach the store";

    CharacterTally tally(draft.shown(), draft.addedBreaks());
    EXPECT_EQ(tally.count(), text::characterCount(stored));
    tally.replace(draft.addedBreaks()[1], 1, {});
    EXPECT_EQ(tally.count(), text::characterCount(stored)) << "taking out a break of the editor's own changes nothing";
}

TEST(TextDraft, ReadsADocumentWithoutQtsChanges) {
    EXPECT_EQ(TextDraft::fromDocument(toQt("a\u00A0b\u2029c")), toQt("a\u00A0b\nc"));
}

TEST(CharacterTally, FollowsEditsAsAFullCountWould) {
    // Some pieces are several code points read as one character, so an edit beside or inside them
    // can join or split neighbours and change the count by more than was typed.
    const std::vector<QString> pieces = {"a",  "é",  "e\u0301", "👍🏽", "🇩🇪",
                                         "\n", "\r", " ",       "ß",        "👨‍👩‍👧"};
    std::mt19937 random(7);
    QString text = "start e\u0301 👍🏽\n";
    CharacterTally tally(text);
    for (int step = 0; step < 400; ++step) {
        // As in an editor, no change starts or ends between the two halves of a character.
        const auto isInsidePair = [&](int at) { return at > 0 && at < text.size() && text.at(at).isLowSurrogate(); };
        int position = static_cast<int>(random() % (text.size() + 1));
        if (isInsidePair(position)) --position;
        const QString inserted = random() % 3 ? pieces[random() % pieces.size()] : QString();
        int cut = std::min<int>(static_cast<int>(random() % 3), static_cast<int>(text.size()) - position);
        // Reaching one unit further takes in the whole pair, and cannot pass the end because a low
        // half still stands there.
        if (isInsidePair(position + cut)) ++cut;
        text.replace(position, cut, inserted);
        tally.replace(position, cut, inserted);
        ASSERT_EQ(tally.count(), text::characterCount(fromQt(text))) << step << ": " << fromQt(text);
    }
}

}  // namespace
}  // namespace quellio
