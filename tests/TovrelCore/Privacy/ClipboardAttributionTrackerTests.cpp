#include <gtest/gtest.h>

#include "TovrelCore/Privacy/ClipboardAttributionTracker.h"

namespace quellio {
namespace {

const SourceApplication kEditor{"org.example.Editor", "Editor"};
const SourceApplication kBrowser{"org.example.Browser", "Browser"};
const SourceApplication kVault{"org.example.Vault", "Vault"};
const SourceApplication kNameless{std::nullopt, "Unknown"};
const ClipboardAttributionTracker::BundleIDs kIgnored = {"ORG.EXAMPLE.VAULT"};
const AmbiguousIgnoredBoundary kDropped{"org.example.Vault"};

TEST(ClipboardAttributionTracker, CreditsAChangeUnlessItTouchesAnIgnoredApplication) {
    struct Case {
        const char* story;
        std::vector<SourceApplication> switchesAtZero;
        SourceApplication frontmost;
        double seconds;
        AttributionDecision expected;
    };
    const Case cases[] = {
        {"no switch", {kEditor}, kEditor, 9, kEditor},
        {"no identifier", {kNameless}, kNameless, 9, kNameless},
        {"unreported switch", {kEditor}, kBrowser, 9, kEditor},
        {"ignored in front", {kVault}, kVault, 9, kDropped},
        {"entering it", {kEditor}, kVault, 9, kDropped},
        {"leaving it", {kVault}, kEditor, 9, kDropped},
        {"at the end of the window", {kVault, kEditor}, kEditor, 0.5, kDropped},
        {"after the window", {kVault, kEditor}, kEditor, 0.6, kEditor},
        {"two switches within the window", {kVault, kBrowser, kEditor}, kEditor, 0.2, kDropped},
        {"clock set back", {kVault, kEditor}, kEditor, -60, kDropped},
    };
    for (const auto& [story, switches, frontmost, seconds, expected] : cases) {
        ClipboardAttributionTracker tracker(switches.front(), 0.5);
        for (const auto& application : switches) tracker.recordAppSwitch(application, kIgnored, Date{0});
        EXPECT_TRUE(tracker.resolveForPoll(frontmost, kIgnored, Date{seconds}) == expected) << story;
    }
}

TEST(ClipboardAttributionTracker, TheListAtTheTimeOfTheDecisionHolds) {
    ClipboardAttributionTracker removedSince(kVault, 0.5);
    removedSince.recordAppSwitch(kEditor, kIgnored, Date{0});
    EXPECT_TRUE(removedSince.resolveForPoll(kEditor, {}, Date{0.1}) == AttributionDecision(kEditor));

    ClipboardAttributionTracker addedSince(kVault, 0.5);
    addedSince.recordAppSwitch(kEditor, {}, Date{0});
    EXPECT_TRUE(addedSince.resolveForPoll(kEditor, kIgnored, Date{0.1}) == AttributionDecision(kDropped));
}

}  // namespace
}  // namespace quellio
