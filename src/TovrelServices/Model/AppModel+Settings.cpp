/*
 * Holds the settings in memory, writes them to the defaults and carries a change through to the
 * parts of the application that depend on it. A change passes through setSettings, which keeps the
 * previous value, stores the new one and then lets applySettingsEffects compare the two. The panel
 * height takes a shorter way that stores without effects. The state of the global shortcuts, their
 * registration report and whether one is being recorded, is kept here too.
 */
#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Usage/UsageRecorder.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelServices/Model/AppModelState.h"
#include "TovrelServices/Model/StoredSettings.h"

namespace quellio {
namespace {

// Covers just the shortcuts whose change calls for a new registration; an edit to another shortcut
// does not raise onGlobalHotkeysChanged.
bool globalHotkeysDiffer(const ShortcutConfig& a, const ShortcutConfig& b) {
    return a.activateStavel != b.activateStavel || a.activateStack != b.activateStack ||
           a.enableStackGlobalShortcut != b.enableStackGlobalShortcut ||
           a.enablePasteAllGlobalShortcut != b.enablePasteAllGlobalShortcut;
}

}  // namespace

const TovrelSettings& AppModel::settings() const {
    return state_->settings;
}

void AppModel::setSettings(TovrelSettings settings) {
    // A copy, since storeSettings overwrites the state that the effects are compared with.
    const TovrelSettings previousSettings = state_->settings;
    storeSettings(std::move(settings));
    // The change holds in memory; the person must not believe it kept for the next launch.
    if (const std::optional<std::string> reason = state_->dependencies.defaults.unsavedReason()) {
        showToastEverywhere(text::concat("Quellio could not save this setting: ", *reason,
                                         ". It holds while Quellio runs and is saved as soon as it can be, at the "
                                         "latest when Quellio quits."));
    }
    // Runs after a failed save as well, because the new settings are in force in memory.
    applySettingsEffects(previousSettings);
}

bool AppModel::saveSettingsIfUnsaved() {
    UserDefaults& defaults = state_->dependencies.defaults;
    // Nothing waiting to be saved counts as success.
    if (!defaults.unsavedReason()) return true;
    const bool isSaved = defaults.saveIfUnsaved();
    if (isSaved) kSettingsLog.notice("Saved the settings that an earlier write could not save");
    return isSaved;
}

void AppModel::updateSettings(const std::function<void(TovrelSettings&)>& change) {
    // The change edits a copy, so the previous settings are still intact when setSettings reads
    // them.
    TovrelSettings changed = settings();
    change(changed);
    setSettings(std::move(changed));
}

void AppModel::updatePanelHeight(double height) {
    TovrelSettings changed = settings();
    // Clamped before it is stored, so an out-of-range height reaches neither memory nor the
    // defaults.
    changed.panelHeight = TovrelSettings::clampedPanelHeight(height);
    storeSettings(std::move(changed));
}

void AppModel::storeSettings(TovrelSettings settings) {
    state_->assign(state_->settings, std::move(settings));
    // Saves from the state, since the parameter has been moved from.
    StoredSettings::save(state_->settings, state_->dependencies.defaults);
}

// Expects the new settings to be in the state already. The usage recorder, the login item and the
// hotkeys are touched only on a difference; the access refresh and onSettingsChanged follow every
// call.
void AppModel::applySettingsEffects(const TovrelSettings& previousSettings) {
    refreshAccessibilityAccess();
    if (settings().shareUsageStatistics != previousSettings.shareUsageStatistics && state_->usageStatistics) {
        // Passes the policy's answer and not the bare setting, since the region has a say too.
        state_->usageStatistics->setOn(isUsageStatisticsOn(), hasAccessibilityAccess());
    }
    if (settings().openAtLogin != previousSettings.openAtLogin) updateLoginItemRegistration(settings().openAtLogin);
    if (globalHotkeysDiffer(settings().shortcuts, previousSettings.shortcuts)) callIfSet(onGlobalHotkeysChanged);
    // With the pills hidden, an active quick filter would narrow the strip with no pill to switch
    // it off.
    if (!settings().showToolbarTypeFilters) clearQuickFilter();
    callIfSet(onSettingsChanged);
}

bool AppModel::isCompactMode() const {
    return settings().isCompactMode();
}

bool AppModel::isFreshInstall() const {
    return state_->isFreshInstall;
}

bool AppModel::settingsWereUnreadable() const {
    return state_->settingsWereUnreadable;
}

ShortcutConfig AppModel::effectiveGlobalShortcuts() const {
    // A copy: turning the stack's shortcuts off here leaves the user's stored choice alone.
    ShortcutConfig shortcuts = settings().shortcuts;
    if (!allowPasteStack()) {
        shortcuts.enableStackGlobalShortcut = false;
        shortcuts.enablePasteAllGlobalShortcut = false;
    }
    return shortcuts;
}

const HotkeyRegistrationReport& AppModel::hotkeyStatus() const {
    return state_->hotkeyStatus;
}

void AppModel::setHotkeyStatus(HotkeyRegistrationReport report) {
    state_->assign(state_->hotkeyStatus, std::move(report));
}

bool AppModel::isRecordingGlobalShortcut() const {
    return state_->isRecordingGlobalShortcut;
}

void AppModel::beginGlobalShortcutRecording() {
    // The flag is set before the callback, so a listener that asks isRecordingGlobalShortcut gets
    // the new answer.
    if (state_->assign(state_->isRecordingGlobalShortcut, true)) callIfSet(onShortcutRecordingChanged, true);
}

void AppModel::endGlobalShortcutRecording() {
    if (state_->assign(state_->isRecordingGlobalShortcut, false)) callIfSet(onShortcutRecordingChanged, false);
}

}  // namespace quellio
