/*
 * Pins down the arithmetic that places cards and burst tiles, with no widget involved. A geometry
 * is built from a row and a viewport size, and then answers where entries lie, which one a point
 * hits, which need views, how far to scroll and how wide the edges fade. The expected values are
 * worked out by hand from the margins, widths and gaps, so a change to any of these measures has
 * to be followed through here.
 */
#include <gtest/gtest.h>

#include "TovrelUI/Strip/StripGeometry.h"

namespace quellio {
namespace {

constexpr QSizeF kViewport(1000, 270);

TEST(StripGeometry, PlacesCardsAndTilesInOneRow) {
    const StripGeometry::Row row{.entryCount = 5, .tiles = {{1, false}, {3, true}}};
    const StripGeometry geometry(row, kViewport);
    const QRectF frames[] = {
        {16, 16, 256, 224}, {286, 16, 156, 224}, {456, 16, 256, 224}, {726, 16, 86, 224}, {826, 16, 256, 224}};
    // Tiles take no quick slot and are skipped in the count, so the cards at 0, 2 and 4 get slots
    // 0, 1 and 2.
    const std::optional<std::size_t> quickSlots[] = {0, std::nullopt, 1, std::nullopt, 2};
    for (std::size_t index = 0; index < row.entryCount; ++index) {
        EXPECT_EQ(geometry.entryFrame(index), frames[index]) << index;
        EXPECT_EQ(geometry.quickSlot(index), quickSlots[index]) << index;
    }
    // The last card ends at 826 + 256 = 1082. The margin of 16 makes the content 1098 wide, which
    // is 98 more than the viewport.
    EXPECT_EQ(geometry.largestOffset(), 98);
}

TEST(StripGeometry, AFewCompactCardsHugTheRightEdgeRightToLeft) {
    const StripGeometry geometry({.entryCount = 2, .isCompact = true, .isRTL = true}, {1000, 100});
    // Counted from the right: 1000 - 16 - 216 = 768, then 768 - 10 - 216 = 542.
    EXPECT_EQ(geometry.entryFrame(0), QRectF(768, 4, 216, 134));
    EXPECT_EQ(geometry.entryFrame(1), QRectF(542, 4, 216, 134));
    EXPECT_EQ(geometry.entryIndex({600, 50}), 1u);
    EXPECT_EQ(geometry.largestOffset(), 0);
}

TEST(StripGeometry, HitsEdgesButNotGaps) {
    const StripGeometry geometry({.entryCount = 3}, kViewport);
    // A card's right and bottom edges still belong to it: 272 and 240 hit card 0, while 813 and
    // 241 lie one past an edge and miss.
    const std::pair<QPointF, std::optional<std::size_t>> cases[] = {
        {{16, 16}, 0},   {{272, 240}, 0},  {{279, 100}, {}}, {{286, 100}, 1}, {{15, 100}, {}},
        {{300, 15}, {}}, {{300, 241}, {}}, {{812, 100}, 2},  {{813, 100}, {}}};
    for (const auto& [point, index] : cases) {
        EXPECT_EQ(geometry.entryIndex(point), index) << point.x() << ", " << point.y();
    }
    EXPECT_EQ(StripGeometry({}, kViewport).entryIndex({20, 20}), std::nullopt);
}

TEST(StripGeometry, OnlyTheVisibleBandNeedsViews) {
    const StripGeometry leftToRight({.entryCount = 100'000}, kViewport);
    EXPECT_EQ(leftToRight.visibleIndexRange(0), (EntryRange{0, 5}));
    // At this offset card 49,999 still shows its last 2 pixels and card 50,003 is the last in
    // view. One spare entry on either side gives 49,998 up to, but not including, 50,005.
    EXPECT_EQ(leftToRight.visibleIndexRange(270 * 50'000), (EntryRange{49'998, 50'005}));
    EXPECT_EQ(leftToRight.visibleIndexRange(leftToRight.largestOffset()), (EntryRange{99'995, 100'000}));

    const StripGeometry rightToLeft({.entryCount = 100'000, .isRTL = true}, kViewport);
    EXPECT_EQ(rightToLeft.visibleIndexRange(rightToLeft.startOffset()), (EntryRange{0, 5}));
    // A viewport without a size still asks for the first seven entries, not for none.
    EXPECT_EQ(StripGeometry({.entryCount = 100}, {0, 0}).visibleIndexRange(0), (EntryRange{0, 7}));
}

TEST(StripGeometry, CentresACardOnlyWhenItNearsAnEdge) {
    const StripGeometry geometry({.entryCount = 20}, kViewport);
    const qreal left = geometry.entryFrame(10).left();
    EXPECT_EQ(geometry.offsetRevealing(10, left - 16), left - 16);
    // At 16 from the edge the card stays put; at 15 it is centred, with its middle (left + 128) at
    // 500.
    EXPECT_EQ(geometry.offsetRevealing(10, left - 15), left + 128 - 500);
    EXPECT_EQ(geometry.offsetRevealing(0, 3000), 0);
    EXPECT_EQ(geometry.offsetRevealing(19, 0), geometry.largestOffset());
}

TEST(StripGeometry, FadesOnlyTheEdgesThatHideSomething) {
    const StripGeometry geometry({.entryCount = 20}, kViewport);
    EXPECT_EQ(geometry.edgeFade(0), (EdgeFade{0, 58}));
    EXPECT_EQ(geometry.edgeFade(geometry.largestOffset()), (EdgeFade{22, 0}));
    // The wide fade of 58 lies on the side where later entries follow and the narrow one of 22 on
    // the side of earlier ones, so right to left swaps them.
    EXPECT_EQ(StripGeometry({.entryCount = 20, .isRTL = true}, kViewport).edgeFade(500), (EdgeFade{58, 22}));
    EXPECT_EQ(StripGeometry({.entryCount = 3}, kViewport).edgeFade(0), EdgeFade{});
    EXPECT_EQ(StripGeometry({.entryCount = 20}, {40, 270}).edgeFade(500), EdgeFade{});
}

}  // namespace
}  // namespace quellio
