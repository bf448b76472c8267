#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "TovrelPlatform/Async/DelayedCall.h"
#include "TovrelUI/PermissionGuide/PermissionGuidePanel.h"
#include "TovrelUI/PermissionGuide/PermissionGuidePlatform.h"

class QObject;

namespace quellio {

class AppModel;

/// Walks the person through granting direct paste: opens the settings for it, shows the guide at their window while
/// they are in front, notices the grant, confirms it and closes. Closed without the grant, it tells the model, which
/// then offers a reset or a relaunch. Every wait remembers the session that it belongs to and ends quietly once that
/// session is over, so a closed guide leaves nothing running. One for the program's life; main thread only.
class PermissionGuideController {
public:
    static constexpr std::string_view kBundleIdentifier = "app.quellio.Quellio";
    static constexpr std::string_view kRetiredBundleIdentifier = "com.vantreux.tovrel";

    PermissionGuideController(AppModel& model, PermissionGuidePlatform platform);
    ~PermissionGuideController();
    PermissionGuideController(const PermissionGuideController&) = delete;
    PermissionGuideController& operator=(const PermissionGuideController&) = delete;

    /// Starts a session, or starts it again; with access already granted it only closes the guide.
    void present();
    /// Resets the permission's entry, asks the desktop for the permission, then starts a session.
    void resetAndPresent();
    /// Ends the session and hides the guide. With `notifyUntrustedClose` the model hears that a running session ended
    /// without access.
    void dismiss(bool notifyUntrustedClose, bool immediate);
    /// The relaunch that a permission may need before it applies.
    void relaunch();

    const PermissionGuidePlatform& platform() const { return platform_; }
    PermissionGuidePanel& panel() { return *panel_; }
    bool isActiveSession() const { return isActiveSession_; }
    std::uint64_t sessionGeneration() const { return sessionGeneration_; }
    /// Whether a wait of the session is pending: the next look at the desktop, a re-opening or a reset.
    bool hasPendingWork() const;

private:
    void cancelTasks();
    void cleanUpRetiredTovrelEntryIfNeeded();
    void updateContent(PermissionGuideVisualState status);
    void waitForSettingsToQuit(std::uint64_t generation, bool coldLaunch, int waits);
    void openPrivacyPane(bool coldLaunch, std::uint64_t generation);
    void scheduleRetry(std::size_t index, std::uint64_t generation);
    void trackingPass(std::uint64_t generation);
    void completeWithGrantedFeedback(std::uint64_t generation);
    /// Runs `step` on the main thread, from whatever thread calls the result, while this controller lives.
    std::function<void()> onMainThread(std::function<void()> step);

    AppModel& model_;
    PermissionGuidePlatform platform_;
    std::unique_ptr<PermissionGuidePanel> panel_;
    std::unique_ptr<QObject> life_;  // what calls from other threads hold on to
    std::uint64_t sessionGeneration_ = 0;
    DelayedCall monitorTask_;
    DelayedCall retryTask_;
    std::optional<std::uint64_t> resetTask_;  // the session that the running reset belongs to
    bool legacyCleanupDone_ = false;
    bool isDraggingTile_ = false;
    bool sawSystemSettingsActive_ = false;
    bool isActiveSession_ = false;
};

}  // namespace quellio
