/*
 * Checks where a burst's tile places its previews and what goes into the key of its painted face.
 * Tiles are built from clips captured through the fixture, and only geometry and key text are
 * compared, so nothing is painted.
 */
#include <gtest/gtest.h>

#include "Support/ModelFixture.h"
#include "TovrelUI/Cards/BurstTileConfiguration.h"

namespace quellio {
namespace {

class BurstTile : public testing::Test, public ModelFixture {
public:
    // The count leaves out the lead: tileOf(3) makes a burst of four clips, which the key test
    // below sees as 3|4.
    BurstTileConfiguration tileOf(std::size_t hiddenCount) {
        std::vector<ClipRef> hidden;
        for (std::size_t index = 0; index < hiddenCount; ++index) hidden.push_back(capture(std::to_string(index)));
        return {.burst = ClipBurst(capture("lead"), hidden, "Screenshots")};
    }
};

TEST_F(BurstTile, LaysOutAtMostFourPreviewsAndTwoWhenCompact) {
    using Rects = std::vector<QRectF>;
    struct Case {
        std::size_t hidden;
        bool isCompact;
        Rects expected;
    };
    // Previews stand 6 apart: 65 + 6 + 65 fills the width of 136 and 51 + 6 + 51 the height of
    // 108. Compact ones share 120 as 57 + 6 + 57. Five hidden clips still give four places, and
    // four give two when compact.
    const Case cases[] = {
        {1, false, {{10, 50, 136, 108}}},
        {2, false, {{10, 50, 136, 51}, {10, 107, 136, 51}}},
        {3, false, {{10, 50, 136, 51}, {10, 107, 65, 51}, {81, 107, 65, 51}}},
        {5, false, {{10, 50, 65, 51}, {81, 50, 65, 51}, {10, 107, 65, 51}, {81, 107, 65, 51}}},
        {1, true, {{10, 36, 120, 70}}},
        {4, true, {{10, 36, 57, 70}, {73, 36, 57, 70}}},
    };
    for (const Case& testCase : cases) {
        BurstTileConfiguration tile = tileOf(testCase.hidden);
        tile.isCompact = testCase.isCompact;
        EXPECT_EQ(tile.thumbnailRects(), testCase.expected) << testCase.hidden << " compact " << testCase.isCompact;
        // An expanded tile shows no previews, whatever it hides.
        tile.isExpanded = true;
        EXPECT_TRUE(tile.thumbnailRects().empty());
    }
    EXPECT_EQ(BurstTileConfiguration::tileSize(false, false), QSizeF(156, 224));
    EXPECT_EQ(BurstTileConfiguration::tileSize(true, true), QSizeF(78, 134));
}

TEST_F(BurstTile, ItsFaceFollowsHoverButNotTheScale) {
    BurstTileConfiguration tile = tileOf(3);
    const std::string resting = tile.chromeCacheKey();
    EXPECT_TRUE(resting.starts_with("burst|" + tile.burst.id.string() + "|3|4|Screenshots|")) << resting;
    EXPECT_TRUE(resting.ends_with("|0|0|0|0|0|000")) << resting;
    // Hover is part of this tile's face, so a key that ignored it would bring back the resting
    // picture.
    tile.isHovered = true;
    EXPECT_NE(tile.chromeCacheKey(), resting);
}

}  // namespace
}  // namespace quellio
