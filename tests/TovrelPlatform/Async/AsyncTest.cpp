/*
 * Checks that background work hands its result to the main thread unless its scope was cancelled,
 * and that a delayed call can be replaced and destroyed.
 */
#include <gmock/gmock.h>

#include <thread>

#include "Support/EventLoop.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Async/DelayedCall.h"

namespace quellio {
namespace {

TEST(Background, DeliversOnTheMainThreadUnlessTheScopeWasCancelled) {
    const std::thread::id mainThread = std::this_thread::get_id();
    const auto ranOnWorker = [mainThread] { return std::this_thread::get_id() != mainThread; };
    std::vector<std::string> delivered;
    TaskScope scope;

    runInBackground(scope, ranOnWorker, [&](bool) { delivered.emplace_back("cancelled"); });
    // The work is finished but its result still waits for the main loop, so the cancelling must
    // stop a delivery already on its way.
    waitForWorkers();
    scope.cancel();
    // The same scope must accept new work after cancel().
    runInBackground(scope, ranOnWorker, [&](bool onWorker) {
        EXPECT_TRUE(onWorker);
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        delivered.emplace_back("kept");
    });

    ASSERT_TRUE(waitUntil([&] { return !delivered.empty(); }));
    EXPECT_THAT(delivered, testing::ElementsAre("kept"));
}

TEST(DelayedCall, RunsOnlyTheLatestCallWhichMayDestroyIt) {
    auto call = std::make_unique<DelayedCall>();
    call->start(0, [] { ADD_FAILURE() << "a replaced call ran"; });
    // The callback destroys the object that runs it, so nothing may touch that object after the
    // call.
    call->start(0.01, [&] { call.reset(); });
    EXPECT_TRUE(waitUntil([&] { return !call; }));
}

}  // namespace
}  // namespace quellio
