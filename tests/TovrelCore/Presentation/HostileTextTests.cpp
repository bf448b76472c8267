#include <gmock/gmock.h>

#include "TovrelCore/Presentation/CardTextPresentation.h"
#include "TovrelCore/Presentation/ClipBurstGrouper.h"
#include "TovrelCore/Presentation/CodeSyntaxHighlighter.h"
#include "TovrelCore/Presentation/LinkCardPresentation.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"
#include "TovrelCore/Search/SearchHighlightMatcher.h"
#include "TovrelCore/Search/SearchQueryEngine.h"

namespace quellio {
namespace {

/// Large enough that anything quadratic runs into the test's time-out.
constexpr std::size_t kFloodBytes = 2 << 20;
constexpr std::size_t kMaxShownBytes = 64'000;

struct Flood {
    std::string repeated, typed;
};

const Flood kFloods[] = {{"A", "needle"},
                         {"\u0301\u0323", "\u0323 needle"},
                         {"🇩🇪", "🇪🇩 needle"},
                         {"\xE2\x82", "needle"},
                         {std::string(1, '\0'), "needle"}};

/// One character and then the flood, with no space and no line break until the last word.
std::string flooded(const Flood& flood) {
    std::string text = "x";
    while (text.size() < kFloodBytes) text += flood.repeated;
    return text + " Needle";
}

TEST(HostileText, IsSearchableAndShownOnlyInPart) {
    for (const Flood& flood : kFloods) {
        SCOPED_TRACE(flood.typed);
        const std::string text = flooded(flood);
        const ClipRef clip = makeClipRef({.plainText = text});

        const auto found = SearchQueryEngine::filter(SearchIndex(std::vector{clip}), {.text = flood.typed}, Date{}, {});
        EXPECT_EQ(found.clips.size(), flood.typed == "needle" ? 1U : 0U);
        EXPECT_THAT(SearchHighlightMatcher::matchRanges(text, flood.typed),
                    testing::ElementsAre(ByteRange{text.size() - 6, text.size()}));
        EXPECT_LE(CardTextPresentation(text, Locale::current()).displaySnippet.size(), kMaxShownBytes);
        EXPECT_LE(SmartClipTitle::accessibilityTitle(*clip).size(), kMaxShownBytes);
        EXPECT_LE(SmartClipTitle::headline(text, 56).value_or("").size(), kMaxShownBytes);
        EXPECT_THAT(CodeSyntaxHighlighter::tokenize(text), testing::IsEmpty());
    }
}

TEST(HostileText, GivesEveryKindOfClipAShortTitle) {
    for (const Flood& flood : kFloods) {
        SCOPED_TRACE(flood.typed);
        const std::string text = flooded(flood);
        const std::string address = "https://www.Example.com/" + text;
        const ClipItem clips[] = {
            {.kind = ClipKind::link, .plainText = address, .urlString = address},
            {.kind = ClipKind::image, .filePaths = {"/tmp/Screenshot_1.png"}, .ocrText = "File Edit View " + text},
        };
        for (const ClipItem& clip : clips) {
            EXPECT_LE(SmartClipTitle::cardHeaderTitle(clip).size(), kMaxShownBytes);
            EXPECT_LE(SmartClipTitle::accessibilityTitle(clip).size(), kMaxShownBytes);
            EXPECT_LE(clip.metadataSummary().size(), kMaxShownBytes);
        }
        // A flood with a NUL can be no file's name.
        if (const auto path = FilePath::fromBytes("/tmp/Screenshot 2024-01-05 at 10.32.11 " + text)) {
            const ClipItem shot{.kind = ClipKind::image, .filePaths = {*path}};
            EXPECT_EQ(SmartClipTitle::cardHeaderTitle(shot), "Screenshot · 10:32");
        }
        EXPECT_EQ(clips[0].metadataSummary(), "www.Example.com");
        EXPECT_EQ(LinkCardPresentation(address).host, "Example.com");
        EXPECT_EQ(ClipItem({.kind = ClipKind::color, .hexColor = text}).metadataSummary(), "Hex color");

        // A run of images whose texts are the flood still folds, and keeps its label short.
        std::vector<ClipRef> run;
        for (int i = 0; i < 3; ++i) {
            run.push_back(makeClipRef({.id = Uuid::random(),
                                       .kind = ClipKind::image,
                                       .plainText = text,
                                       .sourceAppName = "Viewer",
                                       .createdAt = Date{1e9 - i}}));
        }
        const auto bursts = ClipBurstGrouper::bursts(run, {.allowFolding = true});
        ASSERT_EQ(bursts.size(), 1U);
        EXPECT_EQ(bursts[0].groupLabel, "Viewer");
    }
}

}  // namespace
}  // namespace quellio
