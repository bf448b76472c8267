/*
 * Turns the shortcut configuration into grabs on the desktop and keeps a report of which roles
 * hold one. Each registration first drops the earlier grabs, then checks that hot keys are
 * available, then tries the wanted shortcuts one by one. The map from handle to role links the two
 * halves: registration fills it, and later status changes look up their role there to correct the
 * stored report and tell the listener.
 */
#include "TovrelServices/Hotkeys/GlobalHotkeyManager.h"

#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/Keys/KeyCodes.h"
#include "TovrelPlatform/Wording/PlatformText.h"

namespace quellio {
namespace {

constexpr Logger kLog("hotkeys");

}  // namespace

GlobalHotkeyManager::GlobalHotkeyManager(GlobalHotkeyPlatform platform) : platform_(std::move(platform)) {
    // The callback holds `this`, so the subscription is kept as a member. Without an observer the
    // report changes only on registration.
    if (platform_.statusObserver) {
        statusChanges_ = platform_.statusObserver(
            [this](hotKeys::Handle handle, std::int32_t status) { noteStatus(handle, status); });
    }
}

GlobalHotkeyManager::~GlobalHotkeyManager() {
    unregisterAll();
}

HotkeyBinding GlobalHotkeyManager::pasteAllBinding() {
    using enum ModifierKeyChoice;
    return {.keyCode = keyCodes::kV, .modifiers = {control, option, command}, .keyLabel = "V"};
}

HotkeyRegistrationReport GlobalHotkeyManager::registerShortcuts(const ShortcutConfig& shortcuts, Action onToggleStavel,
                                                                Action onToggleStack, Action onPasteAllStack) {
    // Old grabs go first, so an unchanged shortcut does not meet its own earlier registration.
    unregisterAll();
    std::vector<Request> requests{
        {GlobalHotkeyRole::activateStavel, shortcuts.activateStavel, std::move(onToggleStavel)}};
    if (shortcuts.enableStackGlobalShortcut) {
        requests.push_back({GlobalHotkeyRole::activateStack, shortcuts.activateStack, std::move(onToggleStack)});
    }
    if (shortcuts.enablePasteAllGlobalShortcut) {
        requests.push_back({GlobalHotkeyRole::pasteAllStack, pasteAllBinding(), std::move(onPasteAllStack)});
    }

    HotkeyRegistrationReport report{.handlerInstallStatus = installHandlerIfNeeded()};
    for (const Request& request : requests) {
        // Without the handler no grab is attempted, and each request fails with the handler's
        // status: with both optional shortcuts enabled, the report holds three failures and no
        // registered role.
        const std::int32_t status = isHandlerInstalled_ ? registerBinding(request) : report.handlerInstallStatus;
        if (status == hotkeyStatus::kSuccess) {
            report.registeredRoles.insert(request.role);
        } else {
            report.failures.push_back({.role = request.role, .binding = request.binding, .osStatus = status});
        }
    }
    // The stored copy is the one that `noteStatus` goes on correcting.
    return lastReport_ = report;
}

void GlobalHotkeyManager::unregisterAll() {
    // The map is emptied before the first removal, so a status change arriving during the loop
    // finds no handle and is ignored. The last report stays as it was.
    for (const auto& entry : std::exchange(hotKeyRefs_, {})) platform_.hotKeyUnregistrar(entry.first);
}

// The report then says what holds now, as a registration would: the failures stay in the order of the roles.
void GlobalHotkeyManager::noteStatus(hotKeys::Handle handle, std::int32_t status) {
    const auto entry = hotKeyRefs_.find(handle);
    if (entry == hotKeyRefs_.end()) return;
    const auto& [role, binding] = entry->second;
    // Removing the role's earlier failure first keeps one entry for it when failures repeat with
    // different statuses.
    std::erase_if(lastReport_.failures, [&](const HotkeyRegistrationFailure& failure) { return failure.role == role; });
    if (status == hotkeyStatus::kSuccess) {
        lastReport_.registeredRoles.insert(role);
        kLog.info("The hotkey role=", rawValue(role), " shortcut=", shortcutLabel(binding), " is grabbed again");
    } else {
        lastReport_.registeredRoles.erase(role);
        lastReport_.failures.push_back({.role = role, .binding = binding, .osStatus = status});
        std::ranges::stable_sort(lastReport_.failures, {}, &HotkeyRegistrationFailure::role);
    }
    // Calls a copy, so the listener may replace or clear `onReportChanged` while it runs. It comes
    // last because the listener may also register again, which empties the map that `role` and
    // `binding` refer to.
    if (const auto notify = onReportChanged) notify(lastReport_);
}

std::int32_t GlobalHotkeyManager::installHandlerIfNeeded() {
    const std::int32_t status = platform_.handlerInstaller();
    // The exchange gives the previous state, so success is logged when it begins, not on every
    // registration; a failure is logged each time.
    const bool wasInstalled = std::exchange(isHandlerInstalled_, status == hotkeyStatus::kSuccess);
    if (!isHandlerInstalled_) {
        kLog.error("Global hot keys are unavailable: ", hotKeys::failureInWords(status));
    } else if (!wasInstalled) {
        kLog.info("Grabbing global hot keys on the X display");
    }
    return status;
}

std::int32_t GlobalHotkeyManager::registerBinding(const Request& request) {
    const HotkeyBinding& binding = request.binding;
    // The closure captures its own copy of the request, since the caller's list is gone by the
    // time a key is pressed. An empty action is logged and does nothing more.
    const auto [status, handle, grab] = platform_.hotKeyRegistrar(binding.keyCode, binding.modifiers, [request] {
        kLog.info("Hotkey pressed role=", rawValue(request.role), " id=", static_cast<int>(request.role));
        if (request.action) request.action();
    });

    // The stored code and mask are another system's; what matters here is what the X server was asked to grab.
    const std::string description = text::concat("role=", rawValue(request.role), " shortcut=", shortcutLabel(binding),
                                                 grab.empty() ? "" : " ", grab);
    if (status == hotkeyStatus::kSuccess) {
        // Only successes get an entry, so a shortcut that failed here stays failed in the report
        // until the next `registerShortcuts`.
        hotKeyRefs_.emplace(handle, Registered{request.role, binding});
        kLog.info("Registered hotkey ", description);
    } else {
        kLog.error("Failed to register hotkey ", description, ": ", hotKeys::failureInWords(status));
    }
    return status;
}

}  // namespace quellio
