#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace quellio {

/// Calls a callback that may be absent.
template <typename... Parameters, typename... Arguments>
void callIfSet(const std::function<void(Parameters...)>& callback, Arguments&&... arguments) {
    // A copy runs, since the callback may replace or clear itself.
    if (const auto running = callback) running(std::forward<Arguments>(arguments)...);
}

/// How the model, and the views among themselves, drive the parts of the interface that they do not own. Each may be
/// absent, and is called at once on the main thread, after the state that it reports has been stored.
struct AppModelCallbacks {
    // Set by the application delegate.

    /// After the effects of a settings change, and after every change of the pause.
    std::function<void()> onSettingsChanged;
    std::function<void()> onGlobalHotkeysChanged;
    std::function<void()> onRetryHotkeys;
    std::function<void(bool isRecording)> onShortcutRecordingChanged;
    std::function<void()> onAccessibilityStatusChanged;
    std::function<void()> onPresentPermissionGuide;
    std::function<void()> onResetAccessibilityPermission;
    std::function<void()> onRelaunchApp;
    /// The floating toasts, for when the panel is hidden. Their texts are ready for the screen.
    std::function<void(const std::string& message)> onExternalToast;
    std::function<void(const std::string& message, const std::string& actionTitle, std::function<void()> action)>
        onExternalActionToast;
    std::function<void(bool directPasteFollows)> onStavelShouldHide;
    std::function<void()> onStavelShouldShow;
    std::function<void(bool isOpen)> onStackVisibilityChanged;
    std::function<void()> onOpenSettings;
    std::function<void()> onOpenShortcutSettings;

    // Set by the panel controller.

    std::function<void(bool isOpen)> onLoupeVisibilityChanged;
    std::function<void()> onLoupeAnchorNeedsUpdate;
    std::function<void()> onRequestRegularStavelHeight;

    // Set by the card strip.

    /// The horizontal centre of the selected card, on the screen.
    std::function<std::optional<double>()> selectedCardAnchorScreenMidXProvider;
    std::function<void()> onPresentPinPicker;
};

}  // namespace quellio
