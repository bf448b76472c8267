#pragma once

namespace quellio {

/// Where the user stands with the permission that direct paste needs.
enum class DirectPasteAccessPhase {
    granted,
    needsAccess,
    /// The permission guide is open, or a reset of the permission is under way.
    guiding,
    /// The guide closed without trust: an older permission entry may be in the way, so a reset is offered.
    staleNeedsReset,
    /// The guide closed without trust on a system where the permission only takes effect after a relaunch.
    needsRelaunch,
};

/// Moves the phase as trust is read and the guide opens and closes. Only a trust reading enters or leaves `granted`.
class DirectPasteAccessMachine {
public:
    DirectPasteAccessMachine(bool isTrusted, bool usesPostEventSplit, bool hasCompletedSplitRelaunch);

    DirectPasteAccessPhase phase() const { return phase_; }
    /// The one relaunch that may finish a grant has been made since trust was last seen.
    bool hasCompletedSplitRelaunch() const { return hasCompletedSplitRelaunch_; }
    bool usesPostEventSplit() const { return usesPostEventSplit_; }

    void noteTrust(bool isTrusted);
    void beginGuide();
    void noteResetStarted();
    void noteGuideEndedWithoutTrust();
    void noteSplitRelaunchStarted();

    bool operator==(const DirectPasteAccessMachine&) const = default;

private:
    bool isGranted() const { return phase_ == DirectPasteAccessPhase::granted; }

    DirectPasteAccessPhase phase_ = DirectPasteAccessPhase::needsAccess;
    bool hasCompletedSplitRelaunch_;
    bool usesPostEventSplit_;
};

}  // namespace quellio
