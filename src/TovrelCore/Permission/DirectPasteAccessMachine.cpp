/*
 * Turns trust readings and guide events into one phase. While it is `granted`, guide, reset and
 * relaunch events change nothing; a reading without trust changes only that phase and leaves a
 * guide or a pending relaunch alone.
 */
#include "TovrelCore/Permission/DirectPasteAccessMachine.h"

namespace quellio {

DirectPasteAccessMachine::DirectPasteAccessMachine(bool isTrusted, bool usesPostEventSplit,
                                                   bool hasCompletedSplitRelaunch)
    : hasCompletedSplitRelaunch_(hasCompletedSplitRelaunch), usesPostEventSplit_(usesPostEventSplit) {
    noteTrust(isTrusted);
}

void DirectPasteAccessMachine::noteTrust(bool isTrusted) {
    if (isTrusted) {
        phase_ = DirectPasteAccessPhase::granted;
        // Trust closes the round, so the relaunch may be offered again after a later loss.
        hasCompletedSplitRelaunch_ = false;
    } else if (isGranted()) {
        phase_ = DirectPasteAccessPhase::needsAccess;
    }
}

void DirectPasteAccessMachine::beginGuide() {
    if (!isGranted()) phase_ = DirectPasteAccessPhase::guiding;
}

void DirectPasteAccessMachine::noteResetStarted() {
    beginGuide();
}

void DirectPasteAccessMachine::noteGuideEndedWithoutTrust() {
    if (isGranted()) return;
    // After `noteSplitRelaunchStarted`, the next failed guide leads to a reset instead.
    const bool relaunchMayHelp = usesPostEventSplit_ && !hasCompletedSplitRelaunch_;
    phase_ = relaunchMayHelp ? DirectPasteAccessPhase::needsRelaunch : DirectPasteAccessPhase::staleNeedsReset;
}

void DirectPasteAccessMachine::noteSplitRelaunchStarted() {
    if (!isGranted()) hasCompletedSplitRelaunch_ = true;
}

}  // namespace quellio
