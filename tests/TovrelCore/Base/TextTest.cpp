/*
 * Checks text handling at three scales: characters as a reader sees them, UTF-16 units and raw
 * bytes. The character tests build a string from a list of known characters, so the expected
 * boundaries follow from the list. The byte search is compared with a plain search over
 * lower-cased text, and Pattern is checked for matching Unicode while giving its positions in
 * UTF-8 bytes.
 */
#include <gmock/gmock.h>

#include <span>

#include "TovrelCore/Base/Pattern.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/TextScanning.h"

namespace quellio {
namespace {

using namespace std::string_literals;

TEST(Text, CountsAndCutsByWhatAPersonSeesAsOneCharacter) {
    // A line break of two bytes, a letter with its combining accent, a joined family and a flag
    // each count as one character, and so does a byte that is not UTF-8. Two flags in a row must
    // be split into pairs, not run together.
    const std::vector<std::string> cases[] = {
        {},
        {"a", "\r\n", "b", "\r", "\0"s},
        {"x", "e\u0301", "y", "z"},
        {"a", "👩‍👩‍👧", "🇩🇪", "🇫🇷", "b", "c", "한"},
        {"é", "\r\n", "é", "\xFF", "a"},
    };
    for (const auto& characters : cases) {
        const std::string whole = text::joined(characters, "");
        EXPECT_EQ(text::characterCount(whole), characters.size()) << whole;
        EXPECT_THAT(text::characters(whole), testing::ElementsAreArray(characters));
        for (std::size_t count = 0; count <= characters.size(); ++count) {
            EXPECT_EQ(text::prefix(whole, count), text::joined(std::span(characters).first(count), ""));
            EXPECT_EQ(text::suffix(whole, count), text::joined(std::span(characters).last(count), ""));
            // At a count equal to the number of characters the text is not longer, so the
            // comparison is strict.
            EXPECT_EQ(text::isLongerThan(whole, count), count < characters.size());
        }
    }
}

TEST(Text, FindsTheCharacterAroundEachPlaceInUtf16Text) {
    const std::vector<std::u16string> cases[] = {
        {u"a", u"\r\n", u"b"},
        {u"x", u"e\u0301", u"y"},
        {u"a", u"👨‍👩‍👧‍👦", u"🇩🇪", u"🇫🇷", u"b", u"❤️", u"1️⃣", u"👍🏽",
         u"🏴󠁧󠁢󠁳󠁣󠁴󠁿", u"한"},
    };
    for (const auto& characters : cases) {
        std::u16string whole;
        for (const std::u16string& character : characters) whole += character;
        std::size_t start = 0;
        for (const std::u16string& character : characters) {
            const std::size_t end = start + character.size();
            for (std::size_t offset = start; offset < end; ++offset) {
                EXPECT_EQ(text::characterStart(whole, offset), start) << text::fromUtf16(character) << " at " << offset;
                // A place on a boundary is its own end, while one inside a character moves forward
                // past it. In the second case, offset 1 stays at 1, but offset 2, between "e" and
                // its accent, gives 3.
                EXPECT_EQ(text::characterEnd(whole, offset), offset == start ? start : end)
                    << text::fromUtf16(character);
            }
            start = end;
        }
        EXPECT_EQ(text::characterStart(whole, whole.size()), whole.size());
        // A place beyond the text is brought back to its end.
        EXPECT_EQ(text::characterEnd(whole, whole.size() + 1), whole.size());
    }
}

TEST(Text, FindsTheCharactersThatAreEmoji) {
    // Ranges are half open and count UTF-16 units, and emoji that touch form one range: the family
    // takes 8 units, the flag 4 and the keycap 3, giving {0, 15}. A heart counts only with the
    // emoji variation selector after it, but the selector does not make an emoji of a symbol that
    // is none, such as the pencil.
    const std::pair<std::u16string, std::vector<text::CharacterRange>> cases[] = {
        {u"plain © 2024 ™ ↔ ✔", {}},
        {u"a😀b", {{1, 3}}},
        {u"I ❤ it, I ❤️ it", {{10, 12}}},
        {u"©️ ⚠️ ☀︎", {{0, 2}, {3, 5}}},
        {u"👨‍👩‍👧🇫🇷1️⃣.", {{0, 15}}},
        {u"1️⃣ #️⃣ *️⃣ 1", {{0, 3}, {4, 7}, {8, 11}}},
        {u"✎️ 🂡️ 😀\u0301", {}},
        {u"🏳️‍🌈 👍🏽 🏴‍☠️", {{0, 6}, {7, 11}, {12, 17}}},
        {u"e\u0301 한", {}},
    };
    for (const auto& [text, emoji] : cases) {
        EXPECT_EQ(text::emojiCharacters(text), emoji) << text::fromUtf16(text);
    }
}

TEST(Text, TrimsUnicodeWhiteSpace) {
    EXPECT_EQ(text::trimmed("\u00A0\n a b\u2028\u3000"), "a b");
    EXPECT_EQ(text::trimmed(" \t\r\n"), "");
    // This variant takes off spaces and tabs but stops at a line break.
    EXPECT_EQ(text::trimmedOfSpaces(" \na\n\t"), "\na\n");
}

TEST(Text, ConvertsCaseFormsAndEncodings) {
    EXPECT_EQ(text::lowercased("ÀB İ"), "àb i̇");
    EXPECT_EQ(text::uppercased("straße"), "STRASSE");
    EXPECT_EQ(text::nfc("e\u0301"), "\u00E9");
    // Only the broken lead byte is replaced. The "(" after it and the NUL are kept.
    EXPECT_EQ(text::repairedUtf8("a\xC3(\0"s), "a\uFFFD(\0"s);
    // The emoji takes bytes 1 to 4, so a limit of 4 would cut it apart and it is left out whole.
    EXPECT_EQ(text::bytePrefix("a😀", 4), "a");
    EXPECT_EQ(text::utf16Length("é😀"), 3U);
    EXPECT_EQ(text::fromUtf16(text::toUtf16("aé😀")), "aé😀");
    EXPECT_EQ(text::fromUtf16(std::u16string(1, 0xD800)), "\uFFFD");
    EXPECT_EQ(text::fromLatin1("\xE9"), "é");
}

TEST(Text, FindsBytesAsIfOnlyAToZWereLowerCased) {
    // Every start and every length, across the blocks in which the search compares, and with "[" and "@", whose
    // case bit would make them "{" and "`".
    const std::string text = "NoTe [x] nOTE\0@ é É note{`" + std::string(20, 'n') + "nOtE";
    for (const char* wanted : {"note", "n", "e", "{", "`", "é", "[x] n", "te{`n", "ote", "note!"}) {
        const std::string lowered = text::asciiLowercased(text);
        for (std::size_t length = 0; length <= text.size(); ++length) {
            const std::string_view head = std::string_view(text).substr(0, length);
            // The start goes one past the end of the text, where the search must still agree with
            // the plain one.
            for (std::size_t from = 0; from <= length + 1; ++from) {
                // Lower-casing A to Z changes no lengths, so positions in the lowered copy are
                // valid in the original too.
                EXPECT_EQ(text::findBytesIgnoringAsciiCase(head, wanted, from),
                          text::findBytes(std::string_view(lowered).substr(0, length), wanted, from))
                    << wanted << " from " << from << " in " << length << " bytes";
            }
        }
    }
}

TEST(Pattern, MatchesUnicodeAndAnswersInBytes) {
    const Pattern pattern(R"((\d+)(x)?)");
    const auto match = pattern.firstMatch("é ٤٢ 7x");
    ASSERT_TRUE(match);
    // "é" takes two bytes and the space one, so the match begins at byte 3, though it is the third
    // character.
    EXPECT_EQ(match->begin, 3U);
    EXPECT_EQ(match->group(1), "٤٢");
    EXPECT_FALSE(match->groups[2]);
    // The replacement is inserted literally, so "$1" does not stand for a group.
    EXPECT_EQ(pattern.replacingAll("é ٤٢ 7x!", "$1"), "é $1 $1!");
    EXPECT_FALSE(pattern.matchesWhole("7 "));
    EXPECT_FALSE(pattern.isFoundIn({}));
}

}  // namespace
}  // namespace quellio
