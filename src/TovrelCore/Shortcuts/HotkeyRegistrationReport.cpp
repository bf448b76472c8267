/*
 * Turns the outcome of registering the global shortcuts into yes-or-no answers and warning texts.
 * A handler status other than success outranks the per-role data: the boolean queries then report
 * failure for whatever role is asked about, even if the role set or the failure list says
 * otherwise. Only `failure()` looks at the list alone. Both warning methods return nothing in
 * exactly the case where `hasFailures()` is false, so a caller may test either.
 */
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"

#include <algorithm>

namespace quellio {
namespace {

// The leading space lets callers append the result directly: -9878 gives " (OSStatus -9878)".
std::string statusSuffix(std::int32_t status) {
    return " (OSStatus " + std::to_string(status) + ")";
}

std::string unavailableWarning(const HotkeyRegistrationFailure& failure) {
    return "Shortcut unavailable: " + failure.binding.displayString() + statusSuffix(failure.osStatus);
}

}  // namespace

// Also supplies the default of `reason`, which is initialised after `osStatus` and therefore
// describes the status given at construction. Assigning `osStatus` later leaves the old reason in
// place.
std::string HotkeyRegistrationFailure::reasonDescription(std::int32_t status) {
    switch (status) {
        case hotkeyStatus::kInvalidKey: return "Invalid key code or modifier combination";
        case hotkeyStatus::kNoEventHandler: return "macOS rejected the global hotkey event handler";
        case hotkeyStatus::kAlreadyTaken: return "Already reserved by another app or macOS shortcut";
        default: return "macOS could not register this global shortcut";
    }
}

std::string HotkeyRegistrationFailure::summaryLine() const {
    return std::string(displayName(role)) + " (" + binding.displayString() + "): " + reason + statusSuffix(osStatus);
}

bool HotkeyRegistrationReport::hasFailures() const {
    return handlerInstallStatus != hotkeyStatus::kSuccess || !failures.empty();
}

bool HotkeyRegistrationReport::stavelShortcutFailed() const {
    return handlerInstallStatus != hotkeyStatus::kSuccess || failure(GlobalHotkeyRole::activateStavel);
}

bool HotkeyRegistrationReport::isRegistered(GlobalHotkeyRole role) const {
    return handlerInstallStatus == hotkeyStatus::kSuccess && registeredRoles.contains(role);
}

std::optional<HotkeyRegistrationFailure> HotkeyRegistrationReport::failure(GlobalHotkeyRole role) const {
    // Searches by the `role` member through a projection. The first match wins, and the caller
    // gets a copy that does not depend on the report's lifetime.
    const auto found = std::ranges::find(failures, role, &HotkeyRegistrationFailure::role);
    if (found == failures.end()) return std::nullopt;
    return *found;
}

std::optional<std::string> HotkeyRegistrationReport::shortMenuWarning() const {
    if (handlerInstallStatus != hotkeyStatus::kSuccess) {
        return "Global shortcuts unavailable" + statusSuffix(handlerInstallStatus);
    }
    if (failures.empty()) return std::nullopt;
    // This role is named even when others failed too, so the count below appears only for two or
    // more failures that do not include it.
    if (const auto panelFailure = failure(GlobalHotkeyRole::activateStavel)) return unavailableWarning(*panelFailure);
    if (failures.size() == 1) return unavailableWarning(failures.front());
    return std::to_string(failures.size()) + " shortcuts failed to register";
}

std::optional<std::string> HotkeyRegistrationReport::detailedWarningMessage() const {
    if (!hasFailures()) return std::nullopt;
    std::string message;
    if (handlerInstallStatus != hotkeyStatus::kSuccess) {
        message = "macOS event handler installation failed" + statusSuffix(handlerInstallStatus) + ".\n";
    }
    // Each failure ends in a line break, which puts the closing advice on a line of its own. The
    // handler line above may precede them.
    for (const HotkeyRegistrationFailure& failed : failures) message += failed.summaryLine() + "\n";
    return message + "Switch shortcut presets in Settings → Shortcuts or quit the conflicting app, then click Retry.";
}

}  // namespace quellio
