#include <gmock/gmock.h>

#include "TovrelCore/Presentation/CardTextPresentation.h"
#include "TovrelCore/Presentation/CodeSyntaxHighlighter.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"
#include "TovrelCore/Search/SearchHighlightMatcher.h"
#include "TovrelCore/Search/SearchQueryEngine.h"

namespace quellio {
namespace {

/// Large enough that anything quadratic runs into the test's time-out.
constexpr std::size_t kFloodBytes = 2 << 20;
constexpr std::size_t kMaxShownBytes = 64'000;

TEST(HostileText, IsSearchableAndShownOnlyInPart) {
    const struct {
        std::string repeated, typed;
    } cases[] = {{"A", "needle"},
                 {"\u0301\u0323", "\u0323 needle"},
                 {"🇩🇪", "🇪🇩 needle"},
                 {"\xE2\x82", "needle"},
                 {std::string(1, '\0'), "needle"}};
    for (const auto& [repeated, typed] : cases) {
        SCOPED_TRACE(typed);
        std::string flood = "x";
        while (flood.size() < kFloodBytes) flood += repeated;
        flood += " Needle";
        const ClipRef clip = makeClipRef({.plainText = flood});

        const auto found = SearchQueryEngine::filter(SearchIndex(std::vector{clip}), {.text = typed}, Date{}, {});
        EXPECT_EQ(found.clips.size(), typed == "needle" ? 1U : 0U);
        EXPECT_THAT(SearchHighlightMatcher::matchRanges(flood, typed),
                    testing::ElementsAre(ByteRange{flood.size() - 6, flood.size()}));
        EXPECT_LE(CardTextPresentation(flood, Locale::current()).displaySnippet.size(), kMaxShownBytes);
        EXPECT_LE(SmartClipTitle::accessibilityTitle(*clip).size(), kMaxShownBytes);
        EXPECT_LE(SmartClipTitle::headline(flood, 56).value_or("").size(), kMaxShownBytes);
        EXPECT_THAT(CodeSyntaxHighlighter::tokenize(flood), testing::IsEmpty());
    }
}

}  // namespace
}  // namespace quellio
