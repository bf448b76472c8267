/*
 * Checks a list that grows at its front and shares storage between versions. The elements are
 * shared pointers, so the tests can tell sharing from copying by address and can count through
 * use_count() how many copies of an element are alive. Small lists cover sharing and equality, a
 * thousand prepends cover growth, and a long list covers building and releasing in parallel.
 */
#include <gmock/gmock.h>

#include <memory>
#include <vector>

#include "TovrelCore/Base/PrependableList.h"

namespace quellio {
namespace {

using Numbers = PrependableList<std::shared_ptr<int>>;

std::vector<int> valuesOf(const Numbers& list) {
    std::vector<int> values;
    for (const std::shared_ptr<int>& number : list) values.push_back(*number);
    return values;
}

std::vector<std::shared_ptr<int>> numbers(std::initializer_list<int> values) {
    std::vector<std::shared_ptr<int>> made;
    for (const int value : values) made.push_back(std::make_shared<int>(value));
    return made;
}

TEST(PrependableList, SharesWithTheFirstListMadeInFrontOfItAndCopiesForTheRest) {
    const auto kept = numbers({3, 2, 1});
    const Numbers base(kept);
    // The first prepend to base may use the room in front of its elements. That room is then
    // taken, so the next prepend to base has to copy, while first can still be extended in its
    // turn.
    const Numbers first = base.prepending(numbers({5, 4}));
    const Numbers second = base.prepending(numbers({9}));
    const Numbers onFirst = first.prepending(numbers({6}));

    EXPECT_THAT(valuesOf(base), testing::ElementsAre(3, 2, 1));
    EXPECT_THAT(valuesOf(first), testing::ElementsAre(5, 4, 3, 2, 1));
    EXPECT_THAT(valuesOf(second), testing::ElementsAre(9, 3, 2, 1));
    EXPECT_THAT(valuesOf(onFirst), testing::ElementsAre(6, 5, 4, 3, 2, 1));
    EXPECT_EQ(first.countInFrontOf(base), 2u);
    EXPECT_EQ(onFirst.countInFrontOf(base), 3u);
    // The elements match, but second has its own storage, so it does not count as base with
    // something in front.
    EXPECT_EQ(second.countInFrontOf(base), std::nullopt);
    EXPECT_EQ(base.countInFrontOf(first), std::nullopt);
    // The two new elements lie directly before the old ones in the same memory.
    EXPECT_EQ(first.data() + 2, base.data());
    // Equality goes by the elements and not by the storage: a list rebuilt from a vector is still
    // equal.
    EXPECT_EQ(second, Numbers(std::vector(second.begin(), second.end())));
    EXPECT_FALSE(second == first);
}

TEST(PrependableList, GrowsPastItsRoomAndLetsGoOfEveryElement) {
    const auto kept = numbers({0});
    {
        Numbers list;
        for (int value = 0; value < 1000; ++value) list = list.prepending(kept);
        EXPECT_EQ(list.size(), 1000u);
        // One reference is held by kept and 1000 by the list. A higher count would mean that
        // storage outgrown on the way still held its copies.
        EXPECT_EQ(kept.front().use_count(), 1001);
        EXPECT_TRUE(std::ranges::all_of(list, [&](const auto& number) { return number == kept.front(); }));
    }
    EXPECT_EQ(kept.front().use_count(), 1);

    const Numbers empty;
    EXPECT_TRUE(empty.prepending({}).empty());
    EXPECT_EQ(Numbers(numbers({})).size(), 0u);
}

/// Long enough to be made and let go of in parts on several threads.
TEST(PrependableList, MakesAndLetsGoOfALongListInPartsKeepingItsOrder) {
    constexpr int kCount = 100'000;
    std::vector<std::shared_ptr<int>> made;
    for (int value = 0; value < kCount; ++value) made.push_back(std::make_shared<int>(value));
    // Copied before made is moved from, so that the expected pointers remain at hand for the
    // comparisons.
    const std::vector<std::shared_ptr<int>> kept = made;
    {
        const Numbers moved(std::move(made));
        // The generator may run on several threads at once, so it only reads kept. It returns the
        // pointers in reverse, index 0 giving the last one, so a part put in the wrong place would
        // show.
        const Numbers copied =
            Numbers::generatedInParallel(kCount, [&](std::size_t index) noexcept { return kept[kCount - 1 - index]; });
        // The sizes are asserted first, because the loop below indexes up to kCount.
        ASSERT_EQ(moved.size(), std::size_t{kCount});
        ASSERT_EQ(copied.size(), std::size_t{kCount});
        for (int index = 0; index < kCount; ++index) {
            ASSERT_EQ(moved[index], kept[index]);
            ASSERT_EQ(copied[index], kept[kCount - 1 - index]);
        }
        // The three owners are kept, moved and copied.
        EXPECT_EQ(kept.front().use_count(), 3);
        EXPECT_EQ(moved.prepending(numbers({-1})).size(), std::size_t{kCount + 1});
    }
    EXPECT_TRUE(std::ranges::all_of(kept, [](const auto& number) { return number.use_count() == 1; }));
}

}  // namespace
}  // namespace quellio
