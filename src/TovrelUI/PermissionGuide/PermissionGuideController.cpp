/*
 * Leads the user through granting accessibility access, with a guide panel that follows the system
 * settings window. present() starts a session by raising sessionGeneration_; from then on
 * monitorTask_ carries it, through an optional wait for the settings to quit, the opening of the
 * pane, and tracking passes that schedule one another. retryTask_ runs beside it and opens the
 * pane again after a cold launch. Each delayed step remembers the generation it was started in and
 * does nothing once that has moved on. The session ends through dismiss(), while resetAndPresent()
 * clears the permission entries before it starts a new one.
 */
#include "TovrelUI/PermissionGuide/PermissionGuideController.h"

#include <QObject>
#include <QUrl>

#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/VoiceOverAnnouncer.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio {
namespace {

constexpr Logger kGuideLog("permission-guide");

constexpr double kSettingsQuitPollSeconds = 0.08;
constexpr int kSettingsQuitPolls = 10;
constexpr double kReducedMotionDwellSeconds = 0.25;

double seconds(std::chrono::milliseconds duration) {
    return std::chrono::duration<double>(duration).count();
}

// The copy's split decides first, whatever the bundle is. Otherwise the tile needs something to
// drag, so a program that runs outside an .app bundle gets the bar.
PermissionGuidePresentationMode modeFor(const PermissionGuidePlatform& platform) {
    if (platform.permissionCopy().usesPostEventSplit()) return PermissionGuidePresentationMode::externalPlusBar;
    return text::lowercased(platform.bundleURL().extension().string()) == ".app"
               ? PermissionGuidePresentationMode::dragTile
               : PermissionGuidePresentationMode::externalPlusBar;
}

}  // namespace

PermissionGuideController::PermissionGuideController(AppModel& model, PermissionGuidePlatform platform)
    : model_(model), platform_(std::move(platform)), life_(std::make_unique<QObject>()) {
    panel_ = std::make_unique<PermissionGuidePanel>(platform_,
                                                    PermissionGuideContent{.mode = modeFor(platform_),
                                                                           .permissionCopy = platform_.permissionCopy(),
                                                                           .appURL = platform_.bundleURL(),
                                                                           .appIcon = platform_.appIcon()});
}

// The generation moves on before anything else, so that no step still under way takes the session
// for current. The panel goes at once, as nothing would be left to finish an animation.
PermissionGuideController::~PermissionGuideController() {
    ++sessionGeneration_;
    cancelTasks();
    panel_->hidePanel(true);
}

bool PermissionGuideController::hasPendingWork() const {
    return monitorTask_.isPending() || retryTask_.isPending() || resetTask_.has_value();
}

// Clearing resetTask_ does not stop a reset that the platform has begun; it makes the callback
// find no matching number and return.
void PermissionGuideController::cancelTasks() {
    monitorTask_.cancel();
    retryTask_.cancel();
    resetTask_.reset();
}

// Wraps a step so that it runs later from the event loop of life_'s thread, whichever thread calls
// the wrapper. Once the controller and its life_ are gone, the step is dropped, which is what
// allows it to capture `this`.
std::function<void()> PermissionGuideController::onMainThread(std::function<void()> step) {
    QPointer<QObject> life = life_.get();
    return [life, step = std::move(step)] {
        if (life) QMetaObject::invokeMethod(life, step, Qt::QueuedConnection);
    };
}

void PermissionGuideController::present() {
    model_.refreshAccessibilityAccess();
    // With access already there, any session under way is closed without a report to the model.
    if (model_.hasAccessibilityAccess()) return dismiss(false, false);

    const std::uint64_t generation = ++sessionGeneration_;
    cancelTasks();
    isActiveSession_ = true;
    isDraggingTile_ = false;
    sawSystemSettingsActive_ = false;
    cleanUpRetiredTovrelEntryIfNeeded();
    updateContent(PermissionGuideVisualState::waiting);

    const bool wasRunning = platform_.isSystemSettingsRunning();
    // Running without a window on the active space is taken to mean minimised or elsewhere.
    const bool offSpace = wasRunning && !platform_.settingsWindowBoundsOnActiveSpace();
    // The off-space case counts as cold too, because the settings are terminated first and have to
    // launch again.
    const bool coldLaunch = !wasRunning || offSpace;
    monitorTask_.start(0, [this, generation, offSpace, coldLaunch] {
        if (sessionGeneration_ != generation) return;
        if (offSpace) {
            // A minimised settings window or one elsewhere cannot be followed: it is opened afresh in front.
            kGuideLog.info("System Settings running off-Space or minimized; restarting on active Space.");
            platform_.terminateSystemSettings();
            return waitForSettingsToQuit(generation, coldLaunch, 1);
        }
        openPrivacyPane(coldLaunch, generation);
        trackingPass(generation);
    });
}

void PermissionGuideController::waitForSettingsToQuit(std::uint64_t generation, bool coldLaunch, int waits) {
    monitorTask_.start(kSettingsQuitPollSeconds, [this, generation, coldLaunch, waits] {
        if (sessionGeneration_ != generation) return;
        if (platform_.isSystemSettingsRunning() && waits < kSettingsQuitPolls) {
            return waitForSettingsToQuit(generation, coldLaunch, waits + 1);
        }
        openPrivacyPane(coldLaunch, generation);
        trackingPass(generation);
    });
}

void PermissionGuideController::openPrivacyPane(bool coldLaunch, std::uint64_t generation) {
    const std::string url(DirectPastePermissionCopy::systemSettingsURLString);
    if (!QUrl(QString::fromStdString(url), QUrl::StrictMode).isValid()) return;
    platform_.openSystemSettingsURL(url);
    // Only a fresh launch gets the repeated openings; settings that were already in view are sent
    // the address once.
    if (coldLaunch) scheduleRetry(0, generation);
}

void PermissionGuideController::scheduleRetry(std::size_t index, std::uint64_t generation) {
    if (index >= platform_.retryDelays.size()) return;
    // The delays count from the first opening, so each wait is the difference to the one before:
    // delays of 500 and 1200 ms would wait 0.5 and then 0.7 seconds. A list out of order gives 0,
    // not a negative wait.
    const auto previous = index == 0 ? std::chrono::milliseconds(0) : platform_.retryDelays[index - 1];
    const double wait = std::max(0.0, seconds(platform_.retryDelays[index] - previous));
    retryTask_.start(wait, [this, index, generation] {
        if (sessionGeneration_ != generation) return;
        model_.refreshAccessibilityAccess();
        // Ends the retries only; the next tracking pass notices the grant and finishes the
        // session.
        if (model_.hasAccessibilityAccess()) return;
        platform_.openSystemSettingsURL(std::string(DirectPastePermissionCopy::systemSettingsURLString));
        scheduleRetry(index + 1, generation);
    });
}

// One look at access, settings and window, which schedules the next at its end. Each early return
// therefore stops the polling.
void PermissionGuideController::trackingPass(std::uint64_t generation) {
    if (sessionGeneration_ != generation) return;
    model_.refreshAccessibilityAccess();
    if (model_.hasAccessibilityAccess()) return completeWithGrantedFeedback(generation);

    const bool running = platform_.isSystemSettingsRunning();
    const bool frontmost = platform_.isSystemSettingsFrontmost();
    const std::optional<PermissionGuideRect> bounds = platform_.settingsWindowBoundsOnActiveSpace();
    if (running) {
        if (bounds || frontmost) sawSystemSettingsActive_ = true;
    } else if (sawSystemSettingsActive_) {
        // Settings that do not run count as quit only after they have been seen in this session;
        // before that they may still be launching.
        return dismiss(true, false);  // the settings were quit without the grant
    }

    // A drag keeps the panel up even when the settings are not in front, since the tile being
    // dragged is part of it.
    if (frontmost || isDraggingTile_) {
        panel_->reposition(bounds);
        panel_->showAnimated();
    } else if (panel_->isVisible() && !panel_->isClosing()) {
        panel_->hidePanel(false);
    }
    monitorTask_.start(seconds(platform_.pollInterval), [this, generation] { trackingPass(generation); });
}

void PermissionGuideController::completeWithGrantedFeedback(std::uint64_t generation) {
    // Otherwise a pending retry could open the settings again while the panel reports success.
    retryTask_.cancel();
    updateContent(PermissionGuideVisualState::granted);
    panel_->reposition(platform_.settingsWindowBoundsOnActiveSpace());
    panel_->showAnimated();
    VoiceOverAnnouncer::announce(TovrelL10n::permissionGuideReadyTitle());
    const double dwell = platform_.reduceMotion() ? kReducedMotionDwellSeconds : seconds(platform_.grantedDwell);
    // Reuses the task of the tracking passes, so no pass runs during the dwell.
    monitorTask_.start(dwell, [this, generation] {
        if (sessionGeneration_ == generation) dismiss(false, false);
    });
}

// Reads the active flag before clearing it, so a second call does not report the same session
// again. The model is told last, when the state is settled, so a session it might start from there
// is not undone here.
void PermissionGuideController::dismiss(bool notifyUntrustedClose, bool immediate) {
    const bool wasActive = isActiveSession_;
    ++sessionGeneration_;
    cancelTasks();
    isActiveSession_ = false;
    isDraggingTile_ = false;
    panel_->hidePanel(immediate);
    if (notifyUntrustedClose && wasActive) model_.notePermissionGuideClosedWithoutTrust();
}

void PermissionGuideController::relaunch() {
    dismiss(false, true);
    platform_.relaunchBundle(platform_.bundleURL());
}

// resetTask_ holds the generation of this request. A later request, present() or dismiss() changes
// or clears it, and the callbacks of this one then come to nothing.
void PermissionGuideController::resetAndPresent() {
    const std::uint64_t generation = ++sessionGeneration_;
    cancelTasks();  // the panel keeps its state until the new session decides
    const std::string id = platform_.bundleIdentifier().value_or(std::string(kBundleIdentifier));
    resetTask_ = generation;
    const auto finish = [this, generation] {
        if (resetTask_ != generation || sessionGeneration_ != generation) return;
        // Cleared before present(), which starts a generation of its own.
        resetTask_.reset();
        platform_.triggerOSPrompt();
        present();
    };
    // A program under another identifier resets just its own entry. Under kBundleIdentifier the
    // retired entry is reset as well, and only after the first reset has called back, so `finish`
    // runs once, at the end.
    if (id != kBundleIdentifier) {
        platform_.resetTCCAccessibility(id, onMainThread(finish));
        return;
    }
    platform_.resetTCCAccessibility(id, onMainThread([this, generation, finish] {
                                        if (resetTask_ != generation) return;
                                        platform_.resetTCCAccessibility(std::string(kRetiredBundleIdentifier),
                                                                        onMainThread(finish));
                                    }));
}

// Runs at most once for each controller, and the outcome is not awaited. A program without an
// identifier compares unequal and is left alone.
void PermissionGuideController::cleanUpRetiredTovrelEntryIfNeeded() {
    if (legacyCleanupDone_ || platform_.bundleIdentifier() != kBundleIdentifier) return;
    legacyCleanupDone_ = true;
    platform_.resetTCCAccessibility(std::string(kRetiredBundleIdentifier), [] {});
}

// Builds the content anew from the platform and the model, so the mode and the reset action match
// the moment of the call. Closing from the panel reports to the model, and the drag state reaches
// trackingPass() through isDraggingTile_.
void PermissionGuideController::updateContent(PermissionGuideVisualState status) {
    panel_->view().setContent({
        .mode = modeFor(platform_),
        .status = status,
        .permissionCopy = platform_.permissionCopy(),
        .appURL = platform_.bundleURL(),
        .appIcon = platform_.appIcon(),
        .showResetAction = model_.directPasteSetupPhase() == DirectPasteAccessPhase::staleNeedsReset,
        .onDismiss = [this] { dismiss(true, false); },
        .onReset = [this] { model_.fixStaleAccessibilityAccess(); },
        .onDragStateChanged = [this](bool isDragging) { isDraggingTile_ = isDragging; },
    });
}

}  // namespace quellio
