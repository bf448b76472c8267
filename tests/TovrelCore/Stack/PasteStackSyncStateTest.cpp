/*
 * Feeds a small value type one observed paste at a time and compares both the decision it returns
 * and the state it is left in. Three constant states, with one change count set in each, serve as
 * starting points and as expected results. The tests work on copies where they change anything, so
 * no case depends on another.
 */
#include <gtest/gtest.h>

#include "TovrelCore/Stack/PasteStackSyncState.h"

namespace quellio {
namespace {

using enum ObservedCmdVDecision;

constexpr int kNow = 7;
constexpr PasteStackSyncState kArmed{.armedTopChangeCount = kNow};
constexpr PasteStackSyncState kPending{.pendingOneShotChangeCount = kNow};
constexpr PasteStackSyncState kInFlight{.inFlightDirectChangeCount = kNow};

TEST(PasteStackSyncState, TellsWhatAnObservedPasteHasPasted) {
    struct Case {
        const char* name;
        PasteStackSyncState before;
        PasteStackSyncState::ObservedCmdV observed;  // open, empty, synthetic, change count
        ObservedCmdVDecision decision;
        PasteStackSyncState after;
    };
    const Case cases[] = {
        {"the armed entry", kArmed, {true, false, false, kNow}, advanceStackAndPreloadNext, {}},
        {"a later copy", kArmed, {true, false, false, kNow + 1}, ignore, kArmed},
        {"our own key stroke", kArmed, {true, false, true, kNow}, ignore, kArmed},
        {"an emptied stack", kArmed, {true, true, false, kNow}, ignore, kArmed},
        {"a delivery in flight", kInFlight, {true, false, false, kNow}, ignore, kInFlight},
        {"a pending delivery", kPending, {true, false, false, kNow}, consumePendingDeliveryAndRearmTop, {}},
        {"a pending delivery, stack closed", kPending, {false, true, false, kNow}, ignore, {}},
    };
    // The decision alone would not do: the last case returns ignore and still clears the pending
    // count.
    for (const Case& each : cases) {
        PasteStackSyncState state = each.before;
        EXPECT_EQ(state.handleObservedCmdV(each.observed), each.decision) << each.name;
        EXPECT_EQ(state, each.after) << each.name;
    }
}

TEST(PasteStackSyncState, ArmingWaitsOnlyForADeliveryThatIsStillOnThePasteboard) {
    EXPECT_FALSE(kPending.shouldAllowAutoPreload(kNow));
    EXPECT_FALSE(kInFlight.shouldAllowAutoPreload(kNow));
    // The pending count is 7 and the pasteboard is at 8, so that delivery has been replaced and no
    // longer holds up the preload.
    EXPECT_TRUE(kPending.shouldAllowAutoPreload(kNow + 1));
    EXPECT_TRUE(kArmed.shouldAllowAutoPreload(kNow));
}

TEST(PasteStackSyncState, TheEndOfAnEarlierPasteLeavesALaterOneInFlight) {
    PasteStackSyncState state = kInFlight;
    // Count 6 does not match the 7 in flight, so nothing changes; the matching 7 below moves it to
    // pending.
    state.completeDirectPasteInFlight(kNow - 1);
    EXPECT_EQ(state, kInFlight);
    state.fallbackDirectPasteToPendingManual(kNow);
    EXPECT_EQ(state, kPending);
}

}  // namespace
}  // namespace quellio
