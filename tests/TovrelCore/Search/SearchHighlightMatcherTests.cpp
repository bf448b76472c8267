/*
 * Checks which parts of a text are highlighted for typed words, and which words and matches
 * survive the limits. One test compares UTF-16 ranges written as start and length, the other byte
 * ranges written as start and end.
 */
#include <gmock/gmock.h>

#include "TovrelCore/Search/SearchHighlightMatcher.h"

namespace quellio {
namespace {

TEST(Highlights, MarkTheOriginalTextInUtf16IgnoringCaseAndAccents) {
    // Touching or overlapping matches become one range: "bc" and "ab" cover "abc" together.
    // Offsets count UTF-16 units of the original text, so "😀 " takes three. A match must cover
    // whole characters: "s" does not mark half of "ß".
    const struct {
        const char* text;
        const char* typed;
        std::vector<Utf16Range> ranges;
    } cases[] = {
        {"text", " ", {}},
        {"aaaaa", "aa", {{0, 4}}},
        {"abc abc", "bc ab", {{0, 3}, {4, 3}}},
        {"Café CAFE", "cafe", {{0, 4}, {5, 4}}},
        {"cafe\u0301\u0323 cafe", "café", {{0, 6}, {7, 4}}},
        {"😀 foo", "foo", {{3, 3}}},
        {"Straße ﬁn", "STRASSE fin", {{0, 6}, {7, 2}}},
        {"ß s", "s", {{2, 1}}},
        {"İstanbul", "ist", {{0, 3}}},
        {"한 하", "하", {{2, 1}}},
        {"👨‍👩‍👧 👩", "👩", {{9, 2}}},
        {"e\u0301", "\u0301", {}},
        {"\xFF x", "x", {{2, 1}}},
    };
    for (const auto& [text, typed, ranges] : cases) {
        EXPECT_EQ(SearchHighlightMatcher::nsRanges(text, typed), ranges) << typed << " in " << text;
    }
}

TEST(Highlights, SpendTheirLimitsOnTheFirstTypedAndLongestWords) {
    // Longer words come first, and "AB" and "ab" count once.
    EXPECT_THAT(SearchHighlightMatcher::normalizedTerms("b ÉÉ AB ab abc"),
                testing::ElementsAre("abc", "ab", "éé", "b"));
    EXPECT_EQ(SearchHighlightMatcher::normalizedTerms("b c d e f g h i j k l m n o p q a").front(), "b");

    // "long" is longer than "x", so its matches use up the limit and the "x" at byte 0 stays
    // unmarked.
    std::string text = "x ";
    for (int i = 0; i < 100; ++i) text += "long ";
    const std::vector<ByteRange> ranges = SearchHighlightMatcher::matchRanges(text, "x long");
    ASSERT_EQ(ranges.size(), SearchHighlightMatcher::kMaxMatches);
    EXPECT_EQ(ranges.front(), (ByteRange{2, 6}));
}

}  // namespace
}  // namespace quellio
