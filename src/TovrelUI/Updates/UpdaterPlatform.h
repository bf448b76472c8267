#pragma once

#include <functional>

namespace quellio {

/// What the updater asks and tells the application about reminders.
struct UpdateReminderEvents {
    /// Whether the application will remind the person of an update itself, in place of the updater's window.
    std::function<bool(bool immediateFocus)> appShowsReminder;
    std::function<void(bool handledByUpdater)> updateWillBeShown;
    std::function<void()> updateNeedsNoReminder;
};

/// The operations of an updater. All are called on the main thread.
struct UpdaterPlatform {
    std::function<void(UpdateReminderEvents)> start;
    std::function<void(bool)> setAutomaticChecks;
    std::function<void()> checkNow;
};

}  // namespace quellio
