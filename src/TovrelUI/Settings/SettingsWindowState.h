#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <QString>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Base/Uuid.h"

namespace quellio {

/// The tabs of the settings window, in the order of its tab bar.
enum class SettingsTab { general, shortcuts, privacy, backup };

inline constexpr std::array kAllSettingsTabs = {SettingsTab::general, SettingsTab::shortcuts, SettingsTab::privacy,
                                                SettingsTab::backup};

/// "General", "Shortcuts", "Privacy", "Backup".
std::string_view rawValue(SettingsTab tab);
/// Exactly the raw values, in their letter case.
std::optional<SettingsTab> settingsTabFromRawValue(std::string_view raw);
QString localizedTitle(SettingsTab tab);

/// A backup file that was opened from outside: new for every opening, so that the same file twice is two requests.
struct ExternalBackupOpenRequest {
    Uuid id;
    std::filesystem::path file;

    bool operator==(const ExternalBackupOpenRequest&) const = default;
};

/// What a file handed over from outside turned out to be.
namespace externalBackupOpen {
/// An encrypted backup, whose passphrase the unlock sheet can ask for.
struct ReadyEncrypted {
    std::filesystem::path file;
    /// In bytes, as the inspection found it.
    std::uint64_t size = 0;
    bool operator==(const ReadyEncrypted&) const = default;
};
struct Rejected {
    std::string message;
    bool operator==(const Rejected&) const = default;
};
}  // namespace externalBackupOpen

using ExternalBackupOpenOutcome = std::variant<externalBackupOpen::ReadyEncrypted, externalBackupOpen::Rejected>;

/// What the shell and the settings window share: the tab on show and a backup file that the Backup tab has yet to
/// take. It lives from launch to termination, also while the window is closed. Main thread only.
class SettingsWindowState {
public:
    SettingsTab selectedTab() const { return selectedTab_; }
    /// Tells the observers only of a different tab.
    void setSelectedTab(SettingsTab tab);

    const std::optional<ExternalBackupOpenRequest>& pendingExternalBackupRequest() const { return pendingRequest_; }
    void setPendingExternalBackupRequest(std::optional<ExternalBackupOpenRequest> request);

    /// Runs at once after every change.
    [[nodiscard]] Subscription observe(std::function<void()> onChange) const { return changed_.connect(onChange); }

private:
    SettingsTab selectedTab_ = SettingsTab::general;
    std::optional<ExternalBackupOpenRequest> pendingRequest_;
    Signal<> changed_;
};

}  // namespace quellio
