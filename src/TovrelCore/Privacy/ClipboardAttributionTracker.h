#pragma once

#include <optional>
#include <set>
#include <string>
#include <variant>

#include "TovrelCore/Base/Date.h"

namespace quellio {

/// An application that a copy may be credited to.
struct SourceApplication {
    std::optional<std::string> bundleID{};
    std::string name = "Unknown";

    bool operator==(const SourceApplication&) const = default;
};

/// The change may have been made in this ignored application, and must be dropped.
struct AmbiguousIgnoredBoundary {
    std::string ignoredBundleID;

    bool operator==(const AmbiguousIgnoredBoundary&) const = default;
};

using AttributionDecision = std::variant<SourceApplication, AmbiguousIgnoredBoundary>;

/// Follows the switches between applications and decides which of them made a pasteboard change, since the pasteboard
/// does not say. A password copied just before a switch is dropped rather than credited to the next application.
class ClipboardAttributionTracker {
public:
    using BundleIDs = std::set<std::string>;

    /// For `ambiguousSwitchWindow` seconds after an ignored application is left, changes still count as its own.
    ClipboardAttributionTracker(SourceApplication initial, double ambiguousSwitchWindow);

    void recordAppSwitch(SourceApplication incoming, const BundleIDs& ignored, Date at);

    /// An application was activated while a change was waiting: the change belongs to the one before it.
    AttributionDecision resolveOnActivationBoundary(SourceApplication incoming, const BundleIDs& ignored, Date at);

    /// A poll found a change while `frontmost` is in front, which may be a switch that nobody has reported yet.
    AttributionDecision resolveForPoll(SourceApplication frontmost, const BundleIDs& ignored, Date at);

    bool operator==(const ClipboardAttributionTracker&) const = default;

private:
    struct Exit {
        std::string bundleID;
        Date at;

        bool operator==(const Exit&) const = default;
    };

    AttributionDecision creditUnlessAmbiguous(SourceApplication source, const BundleIDs& ignored, Date at) const;
    std::optional<std::string> recentIgnoredExit(const BundleIDs& ignored, Date at) const;

    SourceApplication active_;
    std::optional<Exit> lastExit_;
    std::optional<Exit> lastIgnoredExit_;
    double ambiguousSwitchWindow_;
};

}  // namespace quellio
