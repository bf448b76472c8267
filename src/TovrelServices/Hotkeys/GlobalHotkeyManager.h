#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelCore/Shortcuts/ShortcutConfig.h"
#include "TovrelPlatform/Keys/HotKeys.h"

namespace quellio {

/// The calls that the manager makes to the desktop, so that it can run without one.
struct GlobalHotkeyPlatform {
    /// Answers one of `hotkeyStatus`.
    std::function<std::int32_t()> handlerInstaller = [] {
        return hotKeys::areAvailable() ? hotkeyStatus::kSuccess : hotkeyStatus::kNoEventHandler;
    };
    std::function<hotKeys::Registration(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers,
                                        std::function<void()> onPressed)>
        hotKeyRegistrar = hotKeys::add;
    std::function<void(hotKeys::Handle)> hotKeyUnregistrar = hotKeys::remove;
    std::function<Subscription(std::function<void(hotKeys::Handle, std::int32_t)>)> statusObserver =
        hotKeys::observeStatus;
};

/// Keeps the global shortcuts registered, and reports those that could not be. Main thread only.
class GlobalHotkeyManager {
public:
    using Action = std::function<void()>;

    explicit GlobalHotkeyManager(GlobalHotkeyPlatform platform = {});
    ~GlobalHotkeyManager();
    GlobalHotkeyManager(const GlobalHotkeyManager&) = delete;
    GlobalHotkeyManager& operator=(const GlobalHotkeyManager&) = delete;

    /// The fixed shortcut of `GlobalHotkeyRole::pasteAllStack`.
    static HotkeyBinding pasteAllBinding();

    /// Replaces whatever was registered before. Every shortcut is tried, whatever happened to the others.
    HotkeyRegistrationReport registerShortcuts(const ShortcutConfig& shortcuts, Action onToggleStavel,
                                               Action onToggleStack, Action onPasteAllStack);
    void unregisterAll();

    const HotkeyRegistrationReport& lastReport() const { return lastReport_; }
    /// After a registered shortcut was lost, or came back, by itself (`hotKeys::observeStatus`), with the report as
    /// it stands now.
    std::function<void(const HotkeyRegistrationReport&)> onReportChanged;

private:
    struct Request {
        GlobalHotkeyRole role;
        HotkeyBinding binding;
        Action action;
    };

    std::int32_t installHandlerIfNeeded();
    std::int32_t registerBinding(const Request& request);
    void noteStatus(hotKeys::Handle handle, std::int32_t status);

    struct Registered {
        GlobalHotkeyRole role;
        HotkeyBinding binding;
    };

    GlobalHotkeyPlatform platform_;
    bool isHandlerInstalled_ = false;
    std::map<hotKeys::Handle, Registered> hotKeyRefs_;
    HotkeyRegistrationReport lastReport_;
    Subscription statusChanges_;
};

}  // namespace quellio
