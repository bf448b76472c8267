/*
 * Names the settings tabs in both directions and holds the state behind the window: the tab on
 * show and a waiting backup request. Both setters drop a value equal to the stored one, and
 * otherwise store first and then send the one shared signal, so an observer that reads back sees
 * the new value but is not told which of the two changed.
 */
#include "TovrelUI/Settings/SettingsWindowState.h"

#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio {

std::string_view rawValue(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::general: return "General";
        case SettingsTab::shortcuts: return "Shortcuts";
        case SettingsTab::privacy: return "Privacy";
        case SettingsTab::backup: return "Backup";
    }
    return "General";
}

std::optional<SettingsTab> settingsTabFromRawValue(std::string_view raw) {
    // Searching through `rawValue` keeps both directions in step: "Backup" gives the backup tab,
    // while "backup" or an empty text gives nullopt.
    for (const SettingsTab tab : kAllSettingsTabs) {
        if (rawValue(tab) == raw) return tab;
    }
    return std::nullopt;
}

QString localizedTitle(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::general: return TovrelL10n::settingsTabGeneral();
        case SettingsTab::shortcuts: return TovrelL10n::settingsTabShortcuts();
        case SettingsTab::privacy: return TovrelL10n::settingsTabPrivacy();
        case SettingsTab::backup: return TovrelL10n::settingsTabBackup();
    }
    return {};
}

void SettingsWindowState::setSelectedTab(SettingsTab tab) {
    if (tab == selectedTab_) return;
    selectedTab_ = tab;
    changed_.send();
}

void SettingsWindowState::setPendingExternalBackupRequest(std::optional<ExternalBackupOpenRequest> request) {
    // Id and file both count, so clearing when nothing is pending sends nothing.
    if (request == pendingRequest_) return;
    pendingRequest_ = std::move(request);
    changed_.send();
}

}  // namespace quellio
