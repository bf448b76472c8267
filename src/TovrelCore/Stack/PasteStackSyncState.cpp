/*
 * Matches observed paste key strokes to the pasteboard write they belong to, by comparing change
 * counts. Each mark method clears all three counts before setting its own, so a new write replaces
 * what was remembered of earlier ones. `handleObservedCmdV` then uses up the matching count and
 * tells the caller whether to advance or rearm the stack.
 */
#include "TovrelCore/Stack/PasteStackSyncState.h"

namespace quellio {

void PasteStackSyncState::markTopArmed(std::int64_t changeCount) {
    reset();
    armedTopChangeCount = changeCount;
}

void PasteStackSyncState::clearArmedTop() {
    armedTopChangeCount.reset();
}

void PasteStackSyncState::markDirectPasteInFlight(std::optional<std::int64_t> changeCount) {
    // When no count is given, this leaves the whole state cleared.
    reset();
    inFlightDirectChangeCount = changeCount;
}

void PasteStackSyncState::completeDirectPasteInFlight(std::int64_t changeCount) {
    // A late completion with an older count leaves a newer paste in flight.
    if (inFlightDirectChangeCount == changeCount) inFlightDirectChangeCount.reset();
}

void PasteStackSyncState::fallbackDirectPasteToPendingManual(std::int64_t changeCount) {
    completeDirectPasteInFlight(changeCount);
    clearArmedTop();
    pendingOneShotChangeCount = changeCount;
}

void PasteStackSyncState::markPendingOneShotManualPaste(std::int64_t changeCount) {
    reset();
    pendingOneShotChangeCount = changeCount;
}

void PasteStackSyncState::reset() {
    *this = {};
}

bool PasteStackSyncState::shouldAllowAutoPreload(std::int64_t currentPasteboardChangeCount) const {
    // An empty optional never equals a number, so a count that is not set blocks nothing.
    return pendingOneShotChangeCount != currentPasteboardChangeCount &&
           inFlightDirectChangeCount != currentPasteboardChangeCount;
}

ObservedCmdVDecision PasteStackSyncState::handleObservedCmdV(const ObservedCmdV& observed) {
    const std::int64_t changeCount = observed.currentPasteboardChangeCount;
    // Our own stroke is ignored even without the synthetic flag, as long as its count is still in
    // flight.
    if (observed.isSyntheticEvent || inFlightDirectChangeCount == changeCount) return ObservedCmdVDecision::ignore;

    const bool hasEntryToArm = observed.isStackOpen && !observed.isStackEmpty;
    if (pendingOneShotChangeCount == changeCount) {
        // The delivery is used up even if the stack has nothing to arm, so a second stroke cannot
        // count it again.
        pendingOneShotChangeCount.reset();
        return hasEntryToArm ? ObservedCmdVDecision::consumePendingDeliveryAndRearmTop : ObservedCmdVDecision::ignore;
    }
    // Armed at 41 but seen at 42 means the pasteboard has changed since arming, so the stroke did
    // not paste the stack's entry.
    if (!hasEntryToArm || armedTopChangeCount != changeCount) return ObservedCmdVDecision::ignore;

    // Without this, a repeated stroke at the same count would advance the stack twice.
    clearArmedTop();
    return ObservedCmdVDecision::advanceStackAndPreloadNext;
}

}  // namespace quellio
