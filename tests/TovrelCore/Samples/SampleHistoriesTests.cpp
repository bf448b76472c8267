/*
 * Checks the two generators of sample histories, a small fixed one and a large seeded one, against
 * exact results. The tests that need a store open one in a temporary folder of their own, let the
 * generator fill it and read the clips back. The large generator can also build its clips in
 * memory, where a hash of their text stands for the whole content. Dates are offsets from one
 * constant and the seed is constant too, so no expected value depends on the clock.
 */
#include <gmock/gmock.h>

#include <array>
#include <set>

#include "Support/Core/Printers.h"
#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Base/Crypto.h"
#include "TovrelCore/Samples/SyntheticDemoFixtures.h"
#include "TovrelCore/Samples/SyntheticLargeHistory.h"
#include "TovrelCore/Store/TovrelStore.h"

namespace quellio {
namespace {

constexpr Date kNow{1'800'000'000};
constexpr std::uint64_t kSeed = 20261218;

std::vector<std::string> titlesOf(const std::vector<ClipItem>& clips) {
    std::vector<std::string> titles;
    for (const ClipItem& clip : clips) titles.push_back(clip.displayTitle());
    return titles;
}

TEST(DemoFixtures, FillTheHistoryAndThreePinboardsOnlyOnce) {
    const TemporaryFolder folder;
    // Declared after the folder, so the store is destroyed while the folder object still exists.
    TovrelStore store(folder / "store");
    SyntheticDemoFixtures::populate(store, "demo-whiteboard.png", kNow);
    SyntheticDemoFixtures::populate(store, "demo-whiteboard.png", kNow);

    const std::vector<ClipItem> clips = store.fetchAllItems();
    // The clips come back newest first, from 120 seconds to two days before kNow. A mismatch ends
    // the test here, so the index 4 below is within the list.
    ASSERT_THAT(titlesOf(clips),
                testing::ElementsAre("Venue follow-up draft", "Qt Widgets Visual Effects", "Primary Indigo",
                                     "Release build command", "Architecture Whiteboard", "Success Emerald",
                                     "Spring-Launch-Brief.pdf", "Text", "Pinboard query"));
    EXPECT_EQ(clips[4].imageFilename, "demo-whiteboard.png");
    EXPECT_EQ(clips.front().createdAt, kNow - 120);
    EXPECT_EQ(clips.back().createdAt, kNow - 2 * 24 * 3600);
    const std::vector<Pinboard> boards = store.fetchAllPinboards();
    // A second seeding adds the pinboards again, behind the first ones, but finds every clip by its content.
    ASSERT_EQ(boards.size(), 6U);
    for (std::size_t i = 0; i < boards.size(); ++i) {
        // The names repeat in threes while the order keeps counting: boards[4] is "Snippets"
        // again, with sort order 4.
        EXPECT_EQ(boards[i].name, (std::array{"Templates", "Snippets", "Design Tokens"}[i % 3]));
        EXPECT_EQ(boards[i].sortOrder, static_cast<std::int64_t>(i));
    }
    // The clips stay on the three boards of the first seeding.
    EXPECT_THAT(titlesOf(store.fetchItems(boards.at(0).id)), testing::ElementsAre("Venue follow-up draft"));
    EXPECT_THAT(titlesOf(store.fetchItems(boards.at(1).id)),
                testing::ElementsAre("Release build command", "Pinboard query"));
    EXPECT_THAT(titlesOf(store.fetchItems(boards.at(2).id)), testing::ElementsAre("Primary Indigo", "Success Emerald"));
}

// Benchmark results can be compared over time only while the history stays the same to the byte.
TEST(LargeHistory, NeverChangesForASeed) {
    const auto [clips, summary] = SyntheticLargeHistory::makeItems(1000, kNow, kSeed);
    std::string content;
    // The hash sees only the plain and recognized text, with a line break after each clip. Dates
    // are not part of it, which is why one is checked separately below.
    for (const ClipItem& clip : clips) content += clip.plainText + clip.ocrText.value_or("") + "\n";

    EXPECT_EQ(sha256Hex(content), "d977b4d6b01b721cfe90c281846d6308b505c0ed1adac710f441692f3931df1b");
    EXPECT_EQ(summary, (SyntheticLargeHistory::Summary{1000, 30, 30, 1}));
    EXPECT_EQ(clips[500].createdAt, kNow - 60 - 10 * 24 * 3600);
    EXPECT_EQ(SyntheticLargeHistory::makeItems(0, kNow, kSeed).summary, SyntheticLargeHistory::Summary{});
    EXPECT_EQ(SyntheticLargeHistory::makeItems(1, kNow, kSeed).summary, (SyntheticLargeHistory::Summary{1, 0, 1, 1}));
}

TEST(LargeHistory, IsStoredWithAFileAndAHashForEachImage) {
    const TemporaryFolder folder;
    TovrelStore store(folder / "store");
    SyntheticLargeHistory::populate(store, 100, "picture", kNow, kSeed);

    const std::vector<ClipItem> clips = store.fetchAllItems();
    std::set<std::string> imageHashes;
    for (const ClipItem& clip : clips) {
        if (clip.kind != ClipKind::image) continue;
        // A missing file name or path makes value() throw, which fails the test.
        EXPECT_EQ(readFile(store.imageURL(clip.imageFilename.value()).value()), "picture");
        // All image files hold the same bytes, yet the hashes must differ: two images sharing one
        // would leave fewer than three in the set.
        imageHashes.insert(clip.contentHash);
    }
    EXPECT_EQ(clips.size(), 100U);
    EXPECT_EQ(imageHashes.size(), 3U);
}

}  // namespace
}  // namespace quellio
