/*
 * Follows settings from a change through saving to the next launch, and checks what else a change
 * sets off. The tests put documents, clips or system state in place and relaunch, because a model
 * reads its settings when it is built. Damaged or unwritable settings must not cost clips, and a
 * failed login registration must turn its setting back. The later tests follow the permission
 * guide over a relaunch, the reports on shortcut recording and the version texts.
 */
#include <gmock/gmock.h>

#include "Support/ModelFixture.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelPlatform/Session/LoginItem.h"
#include "TovrelServices/Model/AppVersionInfo.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using LoginKind = LoginItemRegistrationState::Kind;

// Dates count in seconds.
constexpr double kDay = 24 * 60 * 60;

class ModelSettings : public testing::Test, public ModelFixture {
protected:
    // Writes past the model straight into the store, so the clip shows up, or expires, only at the
    // next launch.
    void storeClip(std::string text, double ageInDays) {
        store.createManualTextItem(text, std::nullopt, std::nullopt, Date::now() - ageInDays * kDay);
    }
};

TEST_F(ModelSettings, AFirstLaunchSavesNothingAndAChangeSurvivesTheNext) {
    EXPECT_TRUE(model().isFreshInstall());
    EXPECT_FALSE(defaults.contains(AppModel::kSettingsKey));

    // One week lies between the two ages: at the relaunch the clip of 8 days goes and the one of 6
    // days stays.
    model().updateSettings([](auto& settings) { settings.keepHistory = RetentionPeriod::oneWeek; });
    storeClip("expired", 8);
    storeClip("kept", 6);
    const auto exported = exporter.exportData("expired", "clip.txt");
    relaunch();

    EXPECT_FALSE(model().isFreshInstall());
    EXPECT_THAT(visibleTexts(), ElementsAre("kept"));
    EXPECT_THAT(selectedTexts(), ElementsAre("kept"));
    EXPECT_FALSE(exists(exported));
}

TEST_F(ModelSettings, TheFormerProductsSettingsAreTakenOverOnceAndLeftAlone) {
    const std::string document = R"({"alwaysPasteAsPlainText":true})";
    UserDefaults legacy;
    legacy.setString(AppModel::kLegacySettingsKey, document);
    dependencies.legacyDefaults = &legacy;
    relaunch();
    EXPECT_TRUE(model().settings().alwaysPasteAsPlainText);
    EXPECT_FALSE(model().isFreshInstall());
    EXPECT_EQ(legacy.string(AppModel::kLegacySettingsKey), document);

    // The settings were saved under the model's own key at the first relaunch, so a later change
    // to the old document no longer counts.
    legacy.setString(AppModel::kLegacySettingsKey, "{}");
    relaunch();
    EXPECT_TRUE(model().settings().alwaysPasteAsPlainText);
}

TEST_F(ModelSettings, ADocumentThatFailsToDecodeCostsNeitherHistoryNorPrivacy) {
    constexpr auto forever = RetentionPeriod::forever;
    // What can be read is kept and the rest falls back to its default, except for an unreadable
    // retention period, which becomes forever. A shorter default could delete old clips. In the
    // third document only the panel height is lost; one year still covers the clip of 200 days.
    const std::pair<const char*, TovrelSettings> cases[] = {
        {"{cut off", {.keepHistory = forever}},
        {R"({"keepHistory":"tenYears","shareUsageStatistics":false})",
         {.keepHistory = forever, .shareUsageStatistics = false}},
        {R"({"panelHeight":"tall","keepHistory":"oneYear","ignoredAppBundleIDs":["vault"]})",
         {.keepHistory = RetentionPeriod::oneYear, .ignoredAppBundleIDs = {"vault"}}},
    };
    storeClip("from spring", 200);
    // The legacy key goes first, while no document of the current key exists. In the second round
    // both are there and the current key has to win.
    for (const char* key : {AppModel::kLegacySettingsKey, AppModel::kSettingsKey}) {
        for (const auto& [document, salvaged] : cases) {
            SCOPED_TRACE(document);
            defaults.setString(key, document);
            relaunch();
            EXPECT_EQ(model().settings(), salvaged);
            EXPECT_THAT(visibleTexts(), ElementsAre("from spring"));
            EXPECT_THAT(model().startupDiagnostics(), ElementsAre(testing::EndsWith("decode failed; using defaults.")));
            // The damaged document stays as it was and is not overwritten with the salvaged
            // settings.
            EXPECT_EQ(defaults.string(key), document);
        }
    }
}

TEST_F(ModelSettings, AnUnreadableDefaultsFileKeepsTheHistoryAtLaterLaunchesToo) {
    storeClip("from spring", 200);
    const auto file = writeFile(folder / "Config/defaults.json", "\x01 damaged");
    for (int launch = 0; launch < 2; ++launch) {
        UserDefaults onDisk(file);
        const AppModel launched({.store = store, .defaults = onDisk, .directPaste = directPaste});
        // Writes an unrelated key between the launches, which could replace the damaged file. The
        // second launch must still not take the missing settings for a reason to expire the clip.
        onDisk.setBoolean("any.other.key", true);
        EXPECT_EQ(launched.items()->size(), 1U) << launch;
    }
}

TEST_F(ModelSettings, OnlyTheEffectsOfWhatChangedRun) {
    std::string calls;
    model().onGlobalHotkeysChanged = [&] { calls += "hotkeys "; };
    model().onSettingsChanged = [&] { calls += "settings "; };

    // A height of 100 is raised to the minimum of 190, and no callback runs for it.
    model().updatePanelHeight(100);
    EXPECT_EQ(model().settings().panelHeight, 190);
    EXPECT_EQ(calls, "");

    model().updateSettings([](auto& settings) { settings.shortcuts.quickPasteModifier = ModifierKeyChoice::option; });
    EXPECT_EQ(std::exchange(calls, ""), "settings ");
    EXPECT_EQ(usage.switchedOn, std::nullopt);

    // Two settings in one update give one call each, the hotkeys before the general one.
    model().updateSettings([](auto& settings) {
        settings.shortcuts.enableStackGlobalShortcut = true;
        settings.shareUsageStatistics = false;
    });
    EXPECT_EQ(calls, "hotkeys settings ");
    EXPECT_EQ(usage.switchedOn, false);
    // The setting is on but has no effect, since this fixture does not allow the paste stack.
    EXPECT_FALSE(model().effectiveGlobalShortcuts().enableStackGlobalShortcut);
}

TEST_F(ModelSettings, OpenAtLoginWritesTheAutostartEntryAndFollowsIt) {
    const LoginItemRegistrar system = dependencies.loginItemRegistrar = LoginItemRegistrar::system();
    relaunch();
    model().updateSettings([](auto& settings) { settings.openAtLogin = true; });
    EXPECT_EQ(system.status().kind, LoginKind::enabled);
    EXPECT_EQ(model().loginItemState().kind, LoginKind::enabled);

    // Removes the entry behind the model's back. The next launch takes over that state and does
    // not register again.
    system.unregisterItem();
    relaunch();
    EXPECT_FALSE(model().settings().openAtLogin);
    EXPECT_EQ(system.status().kind, LoginKind::notRegistered);
}

TEST_F(ModelSettings, AnAutostartFolderThatIsAFileIsNamedWithWhatIsWrong) {
    dependencies.loginItemRegistrar = LoginItemRegistrar::system();
    relaunch();
    // Hides the fixture's folder of the same name: this is the one that holds the autostart entry.
    const fs::path folder = loginItem::file().parent_path();
    fs::remove_all(folder);
    writeFile(folder, "a file in the folder's place");

    model().updateSettings([](auto& settings) { settings.openAtLogin = true; });
    EXPECT_EQ(model().loginItemState(),
              LoginItemRegistrationState::failed("a file stands where a folder belongs (" + folder.string() + ")"));
    EXPECT_EQ(LogStore::shared().entries().back().message,
              "Autostart entry update failed enabled=true path=" + folder.string() + ": Not a directory");
    EXPECT_FALSE(model().settings().openAtLogin);
    // Removes the file in the folder's place, so that later tests can write an entry there again.
    fs::remove(folder);
}

TEST_F(ModelSettings, ASettingThatCannotBeWrittenIsToldAndWrittenOnceItCanBe) {
    const fs::path configuration = folder / "config";
    // Opened before the file blocks the folder, so loading works and only the later save fails.
    UserDefaults onDisk(configuration / "defaults.json");
    AppModel model({.store = store, .defaults = onDisk, .directPaste = directPaste});
    // A file where the configuration folder belongs stands for a disk that takes no more.
    writeFile(configuration, "in the folder's place");
    std::vector<std::string> toasts;
    model.onExternalToast = [&](const std::string& message) { toasts.push_back(message); };

    model.updateSettings([](auto& settings) { settings.showToolbarTypeFilters = true; });
    EXPECT_TRUE(model.settings().showToolbarTypeFilters) << "it holds while the program runs";
    EXPECT_THAT(toasts, ElementsAre("Quellio could not save this setting: a file stands where a folder belongs. It "
                                    "holds while Quellio runs and is saved as soon as it can be, at the latest when "
                                    "Quellio quits."));
    // False as long as the settings still cannot be written; the same call gives true once they
    // are on disk.
    EXPECT_FALSE(model.saveSettingsIfUnsaved());

    // Once there is room again, the next clip that is stored brings the settings along.
    fs::remove(configuration);
    model.handleCapturedItem(ClipItem{.kind = ClipKind::text, .plainText = "stored"}, Date::now());
    EXPECT_TRUE(fs::exists(configuration / "defaults.json"));
    EXPECT_TRUE(model.saveSettingsIfUnsaved());
    // Reads the file through new defaults, so the value comes from the disk and not from memory.
    EXPECT_TRUE(TovrelSettings::fromJson(*UserDefaults(configuration / "defaults.json").string(AppModel::kSettingsKey))
                    .showToolbarTypeFilters);
}

TEST_F(ModelSettings, AFailedRegistrationTurnsTheSettingBack) {
    // Set before the relaunch, so that the new model works with the failing registrar. The
    // exception must end in a failed state and not leave updateSettings.
    dependencies.loginItemRegistrar.registerItem = []() -> LoginItemRegistrationState {
        throw std::filesystem::filesystem_error("Read-only file system",
                                                std::error_code(EROFS, std::generic_category()));
    };
    relaunch();
    int changeCount = 0;
    model().onSettingsChanged = [&] { ++changeCount; };

    model().updateSettings([](auto& settings) { settings.openAtLogin = true; });
    EXPECT_EQ(model().loginItemState(), LoginItemRegistrationState::failed("Quellio is not allowed to write the file"));
    // Turning the setting on and back again is reported as one change.
    EXPECT_EQ(changeCount, 1);
    relaunch();
    EXPECT_FALSE(model().settings().openAtLogin);
}

TEST_F(ModelSettings, TheWayToDirectPasteAccessSurvivesOneRelaunch) {
    using enum DirectPasteAccessPhase;
    std::vector<DirectPasteAccessPhase> phases;
    // Each relaunch makes a new model without callbacks, so they are set again here before access
    // is requested.
    const auto launchAndCloseTheGuide = [&] {
        relaunch();
        model().onPresentPermissionGuide = model().onRelaunchApp = [] {};
        model().onAccessibilityStatusChanged = [&] { phases.push_back(model().directPasteSetupPhase()); };
        model().requestAccessibilityAccess();
        model().notePermissionGuideClosedWithoutTrust();
    };
    desktop.isTrusted = false;
    dependencies.permissionCopy = {27, 3};

    launchAndCloseTheGuide();
    // The relaunch is remembered, so closing the guide without trust asks for a relaunch the first
    // time and reports stale access the second time.
    model().relaunchForDirectPasteAccess();
    launchAndCloseTheGuide();
    EXPECT_TRUE(model().needsAccessibilityForDirectPaste());
    model().fixStaleAccessibilityAccess();
    desktop.isTrusted = true;
    model().refreshAccessibilityAccess();
    // The second refresh finds nothing new: granted is reported once and the grant is counted
    // once.
    model().refreshAccessibilityAccess();

    EXPECT_THAT(phases, ElementsAre(guiding, needsRelaunch, guiding, staleNeedsReset, guiding, granted));
    EXPECT_EQ(usage.permissionGrantCount, 1);
    EXPECT_FALSE(defaults.contains(AppModel::kSplitRelaunchDoneKey));
}

// Beginnings are not counted: the second one is ignored and a single end finishes the recording.
// An end without a beginning reports nothing.
TEST_F(ModelSettings, ShortcutRecordingIsReportedInStrictAlternation) {
    std::vector<bool> reports;
    model().onShortcutRecordingChanged = [&](bool isRecording) { reports.push_back(isRecording); };
    model().endGlobalShortcutRecording();
    model().beginGlobalShortcutRecording();
    model().beginGlobalShortcutRecording();
    model().endGlobalShortcutRecording();
    EXPECT_THAT(reports, ElementsAre(true, false));
}

TEST(AppVersionInfo, TrimsItsTextsAndReplacesBlankOnes) {
    const AppVersionInfo info = AppVersionInfo::withFallbacks(" 3.0\n", " ", "");
    EXPECT_EQ(info.displayString(), "Version 3.0 (Build 1)");
    EXPECT_EQ(info.copyright, AppVersionInfo::kDefaultCopyright);
}

}  // namespace
}  // namespace quellio
