/*
 * Checks that an index of strip entries stays right when it is built with the help of the index
 * before it. New cards in front shift each known position, and the new index has to account for
 * that in its items, bursts and tiles alike.
 */
#include <gtest/gtest.h>

#include "TovrelUI/Strip/StripEntryIndex.h"

namespace quellio {
namespace {

ClipRef clip() {
    return makeClipRef({.id = Uuid::random()});
}

TEST(StripEntryIndex, FollowsEntriesAddedInFrontOfTheOnesItKnew) {
    const ClipRef lead = clip();
    const ClipRef first = clip();
    const ClipBurst burst(lead, {clip(), clip()});
    // The order is first 0, lead 1, tile 2. One card in front makes that first 1, lead 2, tile 3.
    const auto before = std::make_shared<const StripEntries>(
        std::vector{StavelStripEntry(first), StavelStripEntry(lead), StavelStripEntry::burstSummary(burst, true)});
    const StripEntryIndex previous(before);
    ASSERT_EQ(previous.indexOfItem(lead->id), 1u);

    const ClipRef arrived = clip();
    const std::vector cards{StavelStripEntry(arrived)};
    const auto shared = std::make_shared<const StripEntries>(before->prepending(cards));
    // This list has the same entries but comes from a plain vector and not from prepending, so
    // both ways of getting there must give the same index.
    const auto copied = std::make_shared<const StripEntries>(std::vector(shared->begin(), shared->end()));
    for (const auto& entries : {shared, copied}) {
        const StripEntryIndex index(entries, previous);
        ASSERT_EQ(index.tiles().size(), 1u);
        EXPECT_EQ(index.tiles().front().index, 3u);
        EXPECT_TRUE(index.tiles().front().isExpanded);
        EXPECT_EQ(index.indexOfItem(arrived->id), 0u);
        EXPECT_EQ(index.indexOfItem(first->id), 1u);
        EXPECT_EQ(index.indexOfBurst(burst.id), 3u);
    }
}

}  // namespace
}  // namespace quellio
