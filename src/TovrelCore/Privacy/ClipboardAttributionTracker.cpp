#include "TovrelCore/Privacy/ClipboardAttributionTracker.h"

#include "TovrelCore/Privacy/IgnoredApplications.h"

namespace quellio {

ClipboardAttributionTracker::ClipboardAttributionTracker(SourceApplication initial, double ambiguousSwitchWindow)
    : active_(std::move(initial)), ambiguousSwitchWindow_(ambiguousSwitchWindow) {}

void ClipboardAttributionTracker::recordAppSwitch(SourceApplication incoming, const BundleIDs& ignored, Date at) {
    if (incoming.bundleID != active_.bundleID) {
        lastExit_ = active_.bundleID ? std::optional(Exit{*active_.bundleID, at}) : std::nullopt;
        if (isIgnoredApplication(active_.bundleID, ignored)) lastIgnoredExit_ = lastExit_;
    }
    active_ = std::move(incoming);
}

AttributionDecision ClipboardAttributionTracker::resolveOnActivationBoundary(SourceApplication incoming,
                                                                             const BundleIDs& ignored, Date at) {
    SourceApplication outgoing = active_;
    recordAppSwitch(std::move(incoming), ignored, at);
    return creditUnlessAmbiguous(std::move(outgoing), ignored, at);
}

AttributionDecision ClipboardAttributionTracker::resolveForPoll(SourceApplication frontmost, const BundleIDs& ignored,
                                                                Date at) {
    if (frontmost.bundleID != active_.bundleID) return resolveOnActivationBoundary(std::move(frontmost), ignored, at);
    return creditUnlessAmbiguous(active_, ignored, at);
}

AttributionDecision ClipboardAttributionTracker::creditUnlessAmbiguous(SourceApplication source,
                                                                       const BundleIDs& ignored, Date at) const {
    if (isIgnoredApplication(source.bundleID, ignored)) return AmbiguousIgnoredBoundary{*source.bundleID};
    if (isIgnoredApplication(active_.bundleID, ignored)) return AmbiguousIgnoredBoundary{*active_.bundleID};
    if (auto justLeft = recentIgnoredExit(ignored, at)) return AmbiguousIgnoredBoundary{std::move(*justLeft)};
    return source;
}

// The last exit of all matters too: that application may have been put on the list only after it was left.
std::optional<std::string> ClipboardAttributionTracker::recentIgnoredExit(const BundleIDs& ignored, Date at) const {
    for (const std::optional<Exit>& exit : {lastIgnoredExit_, lastExit_}) {
        if (exit && at - exit->at <= ambiguousSwitchWindow_ && isIgnoredApplication(exit->bundleID, ignored)) {
            return exit->bundleID;
        }
    }
    return std::nullopt;
}

}  // namespace quellio
