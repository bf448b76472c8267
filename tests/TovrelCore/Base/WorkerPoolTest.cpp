/*
 * Checks that a WorkerPool runs each part of a job once and that run returns after the parts are
 * done, whether callers overlap, nest, have no workers to help them, or see a part throw.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "TovrelCore/Base/WorkerPool.h"

namespace quellio {
namespace {

TEST(WorkerPool, RunsEveryPartOnceForCallersOnSeveralThreads) {
    WorkerPool pool(3);
    constexpr std::size_t kParts = 17;
    constexpr int kRuns = 200;
    // Atomics can be neither copied nor moved, so each inner vector is built at its full size and
    // then moved in as a whole.
    std::vector<std::vector<std::atomic<int>>> calls(2);
    for (auto& ofCaller : calls) ofCaller = std::vector<std::atomic<int>>(kParts);
    const auto call = [&](std::size_t caller) {
        for (int round = 0; round < kRuns; ++round) {
            pool.run(kParts, [&](std::size_t part) { ++calls[caller][part]; });
        }
    };
    {
        // The jthread joins at the end of this block, so both callers have finished before the
        // counts are read.
        std::jthread other(call, 1);
        call(0);
    }
    for (const auto& ofCaller : calls) {
        for (const std::atomic<int>& count : ofCaller) EXPECT_EQ(count.load(), kRuns);
    }

    // A part that runs parts again, as letting go of a long list within a job does, runs them itself.
    std::atomic<int> nested = 0;
    pool.run(4, [&](std::size_t) { pool.run(3, [&](std::size_t) { ++nested; }); });
    EXPECT_EQ(nested.load(), 12);

    // The counter is a plain int, so this relies on a pool of zero workers never running two parts
    // at once.
    int alone = 0;
    WorkerPool(0).run(4, [&](std::size_t) { ++alone; });
    EXPECT_EQ(alone, 4);
}

TEST(WorkerPool, FinishesTheOtherPartsAndRethrowsWhatOneThrew) {
    WorkerPool pool(2);
    std::atomic<int> finished = 0;
    const auto job = [&](std::size_t part) {
        if (part == 3) throw std::runtime_error("part 3");
        ++finished;
    };
    EXPECT_THROW(pool.run(8, job), std::runtime_error);
    // Part 3 throws before the increment, which leaves 7 of 8; the next run adds 8 and gives 15.
    EXPECT_EQ(finished.load(), 7);
    // Still serves after a failure.
    pool.run(8, [&](std::size_t) { ++finished; });
    EXPECT_EQ(finished.load(), 15);
}

}  // namespace
}  // namespace quellio
