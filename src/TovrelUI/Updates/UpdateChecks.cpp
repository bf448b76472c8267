/*
 * Passes launch, settings changes and requests for a check on to the platform, which startIfNeeded
 * starts at most once. A change of automatic checks is applied only after appDidLaunch, and only
 * when the value differs. News from the platform comes back through callbacks that end in
 * setShowsUpdateReminder.
 */
#include "TovrelUI/Updates/UpdateChecks.h"

#include <utility>

namespace quellio {

UpdateChecks::UpdateChecks(std::optional<UpdaterPlatform> platform) : platform_(std::move(platform)) {}

void UpdateChecks::appDidLaunch(bool automaticChecks) {
    hasLaunched_ = true;
    applyAutomaticChecks(automaticChecks);
}

void UpdateChecks::settingsDidChange(bool automaticChecks) {
    // The reminder has lost its place with the status item, so the updater must show the update itself.
    if (showsUpdateReminder_ && !canShowReminder()) checkNow();
    if (hasLaunched_ && automaticChecks != automaticChecks_) applyAutomaticChecks(automaticChecks);
}

void UpdateChecks::checkNow() {
    if (!platform_) return;
    startIfNeeded();
    platform_->checkNow();
}

void UpdateChecks::applyAutomaticChecks(bool automaticChecks) {
    // Stored first, because startIfNeeded reads the field when it hands the setting over.
    // Switching off before any start ends here.
    automaticChecks_ = automaticChecks;
    if (isStarted_) {
        platform_->setAutomaticChecks(automaticChecks);
    } else if (automaticChecks) {
        startIfNeeded();
    }
}

void UpdateChecks::startIfNeeded() {
    if (!platform_ || isStarted_) return;
    // Set before start runs, so that a call coming back in from there cannot start the platform
    // twice.
    isStarted_ = true;

    const std::weak_ptr<UpdateChecks*> weak = self_;
    const auto setReminder = [weak](bool shows) {
        if (const auto self = weak.lock()) (*self)->setShowsUpdateReminder(shows);
    };
    platform_->start({
        .appShowsReminder =
            [weak](bool immediateFocus) {
                const auto self = weak.lock();
                return self && !immediateFocus && (*self)->canShowReminder();
            },
        .updateWillBeShown = [setReminder](bool handledByUpdater) { setReminder(!handledByUpdater); },
        .updateNeedsNoReminder = [setReminder] { setReminder(false); },
    });
    platform_->setAutomaticChecks(automaticChecks_);
}

void UpdateChecks::setShowsUpdateReminder(bool shows) {
    // The field already holds the new value when the listener runs.
    if (std::exchange(showsUpdateReminder_, shows) != shows) reminderDidChange();
}

}  // namespace quellio
