#pragma once

#include <cstdint>
#include <optional>

namespace quellio {

/// What a paste key stroke seen in another application means for the Paste Stack.
enum class ObservedCmdVDecision { ignore, advanceStackAndPreloadNext, consumePendingDeliveryAndRearmTop };

/// The Paste Stack keeps its first entry "armed" on the pasteboard, so that a plain paste anywhere takes it. This value
/// remembers which pasteboard change count belongs to which of our writes, so that arming never overwrites a delivery
/// that is yet to be pasted.
struct PasteStackSyncState {
    struct ObservedCmdV {
        bool isStackOpen = false;
        bool isStackEmpty = true;
        bool isSyntheticEvent = false;
        std::int64_t currentPasteboardChangeCount = 0;
    };

    /// The stack's first entry is on the pasteboard.
    std::optional<std::int64_t> armedTopChangeCount{};
    /// A delivery is on the pasteboard, for the user to paste by hand.
    std::optional<std::int64_t> pendingOneShotChangeCount{};
    /// A delivery is on the pasteboard, and our own paste key stroke is on its way.
    std::optional<std::int64_t> inFlightDirectChangeCount{};

    void markTopArmed(std::int64_t changeCount);
    void clearArmedTop();
    void markDirectPasteInFlight(std::optional<std::int64_t> changeCount);
    void completeDirectPasteInFlight(std::int64_t changeCount);
    void fallbackDirectPasteToPendingManual(std::int64_t changeCount);
    void markPendingOneShotManualPaste(std::int64_t changeCount);
    void reset();

    bool shouldAllowAutoPreload(std::int64_t currentPasteboardChangeCount) const;
    /// Uses up the armed or pending count that the key stroke has pasted.
    ObservedCmdVDecision handleObservedCmdV(const ObservedCmdV& observed);

    bool operator==(const PasteStackSyncState&) const = default;
};

}  // namespace quellio
