#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TovrelCore/Shortcuts/GlobalHotkeyRole.h"
#include "TovrelCore/Shortcuts/HotkeyBinding.h"

namespace quellio {

/// The statuses with which registering a hot key ends.
namespace hotkeyStatus {
constexpr std::int32_t kSuccess = 0;
/// The key is not on this keyboard.
constexpr std::int32_t kInvalidKey = -50;
/// There is no display to listen on.
constexpr std::int32_t kNoEventHandler = -9874;
/// Another application holds the combination.
constexpr std::int32_t kAlreadyTaken = -9878;
}  // namespace hotkeyStatus

/// One shortcut that could not be registered.
struct HotkeyRegistrationFailure {
    GlobalHotkeyRole role = GlobalHotkeyRole::activateStavel;
    HotkeyBinding binding{};
    std::int32_t osStatus = 0;
    std::string reason = reasonDescription(osStatus);

    static std::string reasonDescription(std::int32_t status);
    std::string summaryLine() const;

    bool operator==(const HotkeyRegistrationFailure&) const = default;
};

/// The outcome of registering the global shortcuts. Its texts reach the screen through `platformText`.
struct HotkeyRegistrationReport {
    std::int32_t handlerInstallStatus = hotkeyStatus::kSuccess;
    std::set<GlobalHotkeyRole> registeredRoles{};
    /// In the order in which the roles were tried.
    std::vector<HotkeyRegistrationFailure> failures{};

    /// The report before the first registration.
    static HotkeyRegistrationReport empty() { return {}; }

    bool hasFailures() const;
    bool stavelShortcutFailed() const;
    bool isRegistered(GlobalHotkeyRole role) const;
    std::optional<HotkeyRegistrationFailure> failure(GlobalHotkeyRole role) const;

    /// One line for the status menu, the tooltip, the panel and a toast.
    std::optional<std::string> shortMenuWarning() const;
    /// Several lines for the settings window and the welcome page.
    std::optional<std::string> detailedWarningMessage() const;

    bool operator==(const HotkeyRegistrationReport&) const = default;
};

}  // namespace quellio
