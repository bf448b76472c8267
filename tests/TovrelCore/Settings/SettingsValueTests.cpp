/*
 * Checks the settings as values: how they are read from and written to JSON, and what is derived
 * from them. Reading is lenient about absent keys but strict about values of the wrong type. The
 * settings then produce a privacy filter, which combines them with a pause state to accept or
 * reject a capture. Shortcut presets and retention periods are tested by the same pattern of exact
 * inputs and results, with fixed dates in place of the clock.
 */
#include <gmock/gmock.h>

#include "Support/Core/Printers.h"
#include "TovrelCore/Base/Calendar.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Settings/TovrelSettings.h"

namespace quellio {
namespace {

TEST(SettingsValue, AMissingOrNullKeyTakesItsDefaultAndTheHeightIsClamped) {
    EXPECT_EQ(TovrelSettings::fromJson("{}"), TovrelSettings{});
    // A null counts as missing, and an unknown key is ignored whatever it holds.
    EXPECT_EQ(TovrelSettings::fromJson(R"({"pasteDestination": null, "future": [1]})"), TovrelSettings{});
    // Heights are limited to 190 through 460, and a fraction within that range is kept.
    const std::pair<const char*, double> heights[] = {
        {R"({"panelHeight": 100})", 190}, {R"({"panelHeight": 1000})", 460}, {R"({"panelHeight": 300.5})", 300.5}};
    for (const auto& [document, height] : heights) {
        EXPECT_EQ(TovrelSettings::fromJson(document).panelHeight, height) << document;
    }
    EXPECT_EQ(TovrelSettings::clampedPanelHeight(500), 460);
    EXPECT_EQ(TovrelSettings::clampedPanelHeight(190), 190);
    // Compact mode ends at exactly 255.
    EXPECT_TRUE(TovrelSettings{.panelHeight = 254.9}.isCompactMode());
    EXPECT_FALSE(TovrelSettings{.panelHeight = 255}.isCompactMode());

    // An empty list is a choice of its own and does not bring the default entries back.
    EXPECT_THAT(TovrelSettings::fromJson(R"({"ignoredAppBundleIDs": []})").ignoredAppBundleIDs, testing::IsEmpty());
    EXPECT_THAT(TovrelSettings{}.ignoredAppBundleIDs, testing::Contains("com.bitwarden.desktop"));
}

// The JSON library would read an unknown choice as the first one, a string as true, and 3.7 as 3.
TEST(SettingsValue, AValueOfTheWrongKindFailsTheWholeDocument) {
    // Choices must match in case, and neither 1 nor "true" is a Boolean. A binding needs all its
    // keys: unlike a missing setting, a missing keyLabel has no default. Key codes must be whole
    // and not negative. A root that is not an object and a byte that is not UTF-8 fail as well.
    const char* documents[] = {
        R"({"keepHistory": "oneMonthly"})",
        R"({"keepHistory": "OneDay"})",
        R"({"openAtLogin": "true"})",
        R"({"openAtLogin": 1})",
        R"({"pasteDestination": "somewhere"})",
        R"({"ignoredAppBundleIDs": ["a", 2]})",
        R"({"panelHeight": "300"})",
        R"({"shortcuts": {"quickPasteModifier": "fn"}})",
        R"({"shortcuts": {"activateStavel": {"keyCode": 9, "modifiers": []}}})",
        R"({"shortcuts": {"activateStavel": {"keyCode": 9.5, "modifiers": [], "keyLabel": "V"}}})",
        R"({"shortcuts": {"activateStavel": {"keyCode": -1, "modifiers": [], "keyLabel": "V"}}})",
        R"({"shortcuts": {"enableStackGlobalShortcut": "yes"}})",
        "[]",
        "{\"sourceAppName\": \"\xff\"}",
    };
    for (const char* document : documents) {
        EXPECT_THROW(TovrelSettings::fromJson(document), JsonError) << document;
    }
}

TEST(SettingsValue, WritesWhatItReadsAndLeavesAnUnchosenChoiceOut) {
    TovrelSettings settings{.keepHistory = RetentionPeriod::forever,
                            .pasteDestination = PasteDestination::clipboardOnly,
                            .ignoredAppBundleIDs = {"org.example.Vault", "org.example.Vault"},
                            .panelHeight = 200,
                            .shareUsageStatistics = false};
    // The classic preset differs from the default, so a shortcut lost on the way through JSON
    // would make the comparison fail.
    settings.shortcuts.apply(GlobalShortcutPreset::classic);
    EXPECT_EQ(TovrelSettings::fromJson(settings.toJson()), settings);
    // False and not chosen are different states: false is written out, while an unchosen value
    // leaves no key, so reading it back gives an unchosen value again.
    EXPECT_THAT(settings.toJson(), testing::HasSubstr(R"("shareUsageStatistics":false)"));
    EXPECT_THAT(TovrelSettings{}.toJson(), testing::Not(testing::HasSubstr("shareUsageStatistics")));
    EXPECT_EQ(TovrelSettings::fromJson(TovrelSettings{}.toJson()), TovrelSettings{});

    const PrivacyFilter filter = settings.makePrivacyFilter(PauseState::pausedIndefinitely());
    EXPECT_EQ(filter.ignoredBundleIDs, std::set<std::string>{"org.example.Vault"});
    EXPECT_EQ(filter.pauseState, PauseState::pausedIndefinitely());
}

TEST(ShortcutModel, ReadsMissingKeysAsDefaultsAndKeepsTheModifierOrder) {
    const ShortcutConfig onlyOpen =
        TovrelSettings::fromJson(
            R"({"shortcuts": {"activateStavel": {"keyCode": 9, "modifiers": ["shift", "command"], "keyLabel": "V"}}})")
            .shortcuts;
    // The document names one shortcut, which equals the classic one, and the stack shortcut stays
    // at its default. This mixture matches no preset, hence the nullopt.
    EXPECT_EQ(onlyOpen.activateStavel, activateStavel(GlobalShortcutPreset::classic));
    EXPECT_EQ(onlyOpen.activateStack, ShortcutConfig::defaults().activateStack);
    EXPECT_EQ(onlyOpen.activeGlobalPreset(), std::nullopt);
    EXPECT_FALSE(onlyOpen.enableStackGlobalShortcut);

    ShortcutConfig config;
    config.apply(GlobalShortcutPreset::classic);
    EXPECT_EQ(config.activeGlobalPreset(), GlobalShortcutPreset::classic);
    config.resetToDefaults();
    EXPECT_EQ(config.activeGlobalPreset(), GlobalShortcutPreset::sideBySide);

    // The order and the repetition are stored as given. For display the modifiers are sorted and
    // repeated ones dropped, which gives "⇧⌘V", but equality compares what is stored. The binding
    // therefore differs from the classic preset although it reads the same.
    const HotkeyBinding reversed{
        .keyCode = 9,
        .modifiers = {ModifierKeyChoice::command, ModifierKeyChoice::shift, ModifierKeyChoice::command},
        .keyLabel = "V"};
    EXPECT_EQ(reversed.displayString(), "⇧⌘V");
    EXPECT_EQ(reversed.spokenString(), "Shift+Command+V");
    EXPECT_NE(reversed, activateStavel(GlobalShortcutPreset::classic));
    EXPECT_EQ(ShortcutConfig{}.activateStavel.displayString(), "⌃⇧V");
    // Without modifiers both strings are just the label, with no leading "+".
    const HotkeyBinding bare{.keyCode = 96, .keyLabel = "F5"};
    EXPECT_EQ(bare.spokenString(), "F5");
    EXPECT_EQ(bare.displayString(), "F5");
    EXPECT_EQ(badgeText(GlobalShortcutPreset::sideBySide), "⌃⇧V");
}

TEST(PauseState, EndsAtItsDateWithoutBeingReset) {
    const Date now{1'800'000'000};
    // The end itself is no longer paused: with an end of now + 1 the pause holds at now, with an
    // end of now it is over.
    EXPECT_TRUE(PauseState::pausedUntil(now + 1).isPaused(now));
    EXPECT_FALSE(PauseState::pausedUntil(now).isPaused(now));
    EXPECT_FALSE(PauseState::pausedUntil(now - 1).isPaused(now));
    EXPECT_TRUE(PauseState::pausedIndefinitely().isPaused(now));
    EXPECT_FALSE(PauseState::active().isPaused(now));

    for (const PauseState state :
         {PauseState::active(), PauseState::pausedIndefinitely(), PauseState::pausedUntil(now)}) {
        EXPECT_EQ(PauseState::fromJson(state.toJson()), state) << state.toJson();
    }
    // The document must have exactly one key, so none and two fail with the same message.
    for (const char* document : {"{}", R"({"active": {}, "pausedIndefinitely": {}})"}) {
        try {
            PauseState::fromJson(document);
            // Reached only if nothing was thrown. EXPECT_THROW would check the type of the error
            // but not its text.
            ADD_FAILURE() << document;
        } catch (const JsonError& error) {
            EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
        }
    }
}

TEST(PrivacyFilter, GivesTheFirstReasonInItsOrder) {
    const Date now{1'800'000'000};
    const PrivacyFilter filter =
        TovrelSettings{.ignoreUniversalClipboard = true}.makePrivacyFilter(PauseState::active());
    // Nothing rejects here: the confidential check is off, no application is ignored, and the
    // pause ends at the very moment that is tested.
    const PrivacyFilter lenient =
        TovrelSettings{.ignoreConfidential = false, .ignoredAppBundleIDs = {}}.makePrivacyFilter(
            PauseState::pausedUntil(now));
    using Kind = CaptureRejectionReason::Kind;
    struct Case {
        // The cases point to the filters above, which must outlive them.
        const PrivacyFilter* filter;
        std::set<std::string> types;
        std::optional<std::string> source;
        std::optional<CaptureRejectionReason> reason;
    };
    const PrivacyFilter paused = TovrelSettings{}.makePrivacyFilter(PauseState::pausedUntil(now + 1));
    // The second case has three reasons at once and reports the confidential marker, ahead of the
    // transient one and the ignored application. Types are compared exactly, so "concealedtype" in
    // lower case passes. Application ids ignore case, and the reason repeats the id as the source
    // spelled it.
    const Case cases[] = {
        {&paused, {}, "org.example.Editor", CaptureRejectionReason{.kind = Kind::paused}},
        {&filter,
         {"org.nspasteboard.ConcealedType", "org.nspasteboard.TransientType"},
         "ORG.KEEPASSXC.KEEPASSXC",
         CaptureRejectionReason{.kind = Kind::confidentialMarker, .identifier = "org.nspasteboard.ConcealedType"}},
        {&filter, {"org.nspasteboard.concealedtype"}, std::nullopt, std::nullopt},
        {&filter,
         {"org.nspasteboard.AutoGeneratedType"},
         std::nullopt,
         CaptureRejectionReason{.kind = Kind::transientMarker, .identifier = "org.nspasteboard.AutoGeneratedType"}},
        {&filter,
         {"com.apple.is-remote-clipboard"},
         std::nullopt,
         CaptureRejectionReason{.kind = Kind::remoteClipboard}},
        {&filter,
         {"text/plain"},
         "ORG.KEEPASSXC.KEEPASSXC",
         CaptureRejectionReason{.kind = Kind::ignoredApplication, .identifier = "ORG.KEEPASSXC.KEEPASSXC"}},
        {&filter, {"text/plain"}, std::nullopt, std::nullopt},
        {&lenient,
         {"org.nspasteboard.ConcealedType", "com.apple.is-remote-clipboard"},
         "org.keepassxc.KeePassXC",
         std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.filter->rejectionReason(test.types, test.source, now), test.reason)
            << testing::PrintToString(test.types);
        // Capturing is allowed exactly when there is no reason against it.
        EXPECT_EQ(test.filter->shouldCapture(test.types, test.source, now), !test.reason);
    }
}

TEST(RetentionPeriods, CountCalendarDaysAndYearsInTheLocalTime) {
    const Calendar berlin{.timeZone = "Europe/Berlin"};
    const Date lastOfMarch{1711879200};  // 2024-03-31 12:00, the day the clocks went forward
    // A month is 30 days here: 31 March goes back to 1 March at the same local time.
    EXPECT_EQ(cutoffDate(RetentionPeriod::oneMonth, lastOfMarch, berlin), Date{1709290800}) << "1 March, 12:00";
    EXPECT_EQ(cutoffDate(RetentionPeriod::oneDay, lastOfMarch, berlin), Date{1711796400}) << "23 hours earlier";
    // Seven days of 86,400 seconds, less the hour that the clock change took out of the week.
    EXPECT_EQ(cutoffDate(RetentionPeriod::oneWeek, lastOfMarch, berlin), Date{1711879200 - 7 * 86400 + 3600});
    // A year is a calendar year. 29 February 2024 has no counterpart in 2023 and becomes 28
    // February, 366 days earlier.
    EXPECT_EQ(cutoffDate(RetentionPeriod::oneYear, Date{1709193600}, berlin), Date{1677571200}) << "28 February";
    EXPECT_EQ(cutoffDate(RetentionPeriod::forever, lastOfMarch, berlin), std::nullopt);

    ClipItem clip{.createdAt = Date{1711796400}};
    EXPECT_FALSE(shouldExpire(RetentionPeriod::oneDay, clip, lastOfMarch, berlin)) << "at the cut-off it stays";
    clip.createdAt = Date{1711796399};
    EXPECT_TRUE(shouldExpire(RetentionPeriod::oneDay, clip, lastOfMarch, berlin));
    EXPECT_FALSE(shouldExpire(RetentionPeriod::forever, clip, lastOfMarch, berlin));
    // About ten years old and far past the cut-off, but a clip on a pinboard does not expire.
    clip.createdAt = Date{1711879200 - 3650 * 86400};
    clip.pinboardID = Uuid::random();
    EXPECT_FALSE(shouldExpire(RetentionPeriod::oneDay, clip, lastOfMarch, berlin));

    // The stored spelling is matched exactly, including its case.
    EXPECT_EQ(retentionPeriodFromRawValue("oneDay"), RetentionPeriod::oneDay);
    EXPECT_EQ(retentionPeriodFromRawValue("OneDay"), std::nullopt);
    EXPECT_EQ(retentionPeriodFromRawValue("1 Day"), std::nullopt);
}

}  // namespace
}  // namespace quellio
