/*
 * Covers the name of the permission that direct pasting needs and the state machine that leads a
 * user to grant it. The first test ties the name to the macOS version; the others feed events to
 * DirectPasteAccessMachine and check the resulting phase.
 */
#include <gtest/gtest.h>

#include "TovrelCore/Permission/DirectPasteAccessMachine.h"
#include "TovrelCore/Permission/DirectPastePermissionCopy.h"

namespace quellio {
namespace {

using enum DirectPasteAccessPhase;

TEST(DirectPastePermissionCopy, NamesThePermissionByVersion) {
    struct Case {
        DirectPastePermissionCopy copy;
        const char* paneName;
        bool usesPostEventSplit;
    };
    // The name changes at 27.0 and again at 27.3, where the split begins. 28.0 shows that a higher
    // major version counts even though its minor number is below 3.
    const Case cases[] = {
        {DirectPastePermissionCopy::current(), "Accessibility", false},
        {{26, 4}, "Accessibility", false},
        {{27, 0}, "Device Control and Data Access", false},
        {{27, 2}, "Device Control and Data Access", false},
        {{27, 3}, "System & App Protection Override", true},
        {{28, 0}, "System & App Protection Override", true},
    };
    for (const auto& [copy, paneName, usesPostEventSplit] : cases) {
        SCOPED_TRACE(testing::Message() << copy.macOSMajorVersion << '.' << copy.macOSMinorVersion);
        EXPECT_EQ(copy.paneName(), paneName);
        EXPECT_EQ(copy.usesPostEventSplit(), usesPostEventSplit);
    }
}

TEST(DirectPasteAccessMachine, OffersOneRelaunchForEachLossOfTrustAndThenAReset) {
    DirectPasteAccessMachine machine(/*isTrusted=*/false, /*usesPostEventSplit=*/true,
                                     /*hasCompletedSplitRelaunch=*/false);
    // The second round shows that losing trust makes the relaunch available again.
    for (int round = 0; round < 2; ++round) {
        machine.beginGuide();
        // A report of no trust while the guide is open brings nothing new and must not end it.
        machine.noteTrust(false);
        EXPECT_EQ(machine.phase(), guiding);
        machine.noteGuideEndedWithoutTrust();
        machine.noteSplitRelaunchStarted();
        // Starting the relaunch does not change the phase by itself; the guide that ends without
        // trust afterwards leads on to the reset.
        EXPECT_EQ(machine.phase(), needsRelaunch);
        machine.noteResetStarted();
        machine.noteGuideEndedWithoutTrust();
        EXPECT_EQ(machine.phase(), staleNeedsReset);
        machine.noteTrust(true);
        machine.noteTrust(false);
        EXPECT_EQ(machine.phase(), needsAccess);
    }
}

TEST(DirectPasteAccessMachine, NoGuideEventMovesAGrantedMachine) {
    const DirectPasteAccessMachine trusted(/*isTrusted=*/true, /*usesPostEventSplit=*/true,
                                           /*hasCompletedSplitRelaunch=*/true);
    DirectPasteAccessMachine machine = trusted;
    machine.beginGuide();
    machine.noteGuideEndedWithoutTrust();
    machine.noteSplitRelaunchStarted();
    EXPECT_EQ(machine, trusted);
    EXPECT_EQ(machine.phase(), granted);
    // The machine was built with the relaunch marked as completed, yet trust clears that mark, so
    // a later loss can offer it again.
    EXPECT_FALSE(machine.hasCompletedSplitRelaunch());
}

}  // namespace
}  // namespace quellio
