#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "TovrelCore/Permission/DirectPastePermissionCopy.h"
#include "TovrelCore/Permission/PermissionGuideGeometry.h"

namespace quellio {

/// Everything that the permission guide asks of the desktop, as closures, so that a test can stand in for the desktop.
/// Rectangles are in the guide's bottom-left coordinates. The guide calls every closure on the main thread; the reset
/// may call `done` on any thread.
struct PermissionGuidePlatform {
    using Milliseconds = std::chrono::milliseconds;

    /// The folder around bin/, an application bundle when its name ends in ".app".
    std::function<std::filesystem::path()> bundleURL;
    std::function<std::optional<std::string>()> bundleIdentifier;
    std::function<DirectPastePermissionCopy()> permissionCopy;
    std::function<QImage()> appIcon;
    std::function<bool()> isSystemSettingsRunning;
    std::function<bool()> isSystemSettingsFrontmost;
    std::function<std::optional<PermissionGuideRect>()> settingsWindowBoundsOnActiveSpace;
    std::function<double()> primaryScreenHeight;
    /// The visible frame of the screen that holds the window, or of the main screen.
    std::function<PermissionGuideRect(const std::optional<PermissionGuideRect>& window)> screenVisibleFrame;
    std::function<bool()> isRightToLeft;
    std::function<bool()> reduceMotion;
    std::function<void()> terminateSystemSettings;
    std::function<void(const std::string& url)> openSystemSettingsURL;
    std::function<void()> triggerOSPrompt;
    std::function<void(const std::string& bundleID, std::function<void()> done)> resetTCCAccessibility;
    std::function<void(const std::filesystem::path& bundle)> relaunchBundle;
    Milliseconds pollInterval{150};
    std::vector<Milliseconds> retryDelays{Milliseconds(350), Milliseconds(1200)};
    Milliseconds grantedDwell{700};

    /// This desktop's answers: the program may press keys when XTEST is there and the session is not Wayland. There is
    /// no settings application to follow, no prompt and no entry to reset, so the guide floats near the bottom of the
    /// screen. Only the relaunch acts: it starts Quellio again once this process has ended, then quits.
    static PermissionGuidePlatform live();

    /// Starts the program at `executable` again once the process `processID` has gone, waiting at most 5 s. False
    /// when the shell did not start.
    static bool startRelaunchHelper(const std::filesystem::path& executable, qint64 processID);
};

}  // namespace quellio
