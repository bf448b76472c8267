#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "TovrelUI/Updates/UpdaterPlatform.h"

namespace quellio {

/// Starts the updater only once the person has asked for a check or switched automatic checks on, and keeps the
/// reminder that the status item shows. Without a platform, updates are unavailable. Main thread.
class UpdateChecks {
public:
    explicit UpdateChecks(std::optional<UpdaterPlatform> platform);
    UpdateChecks(const UpdateChecks&) = delete;
    UpdateChecks& operator=(const UpdateChecks&) = delete;

    std::function<bool()> canShowReminder = [] { return false; };
    std::function<void()> reminderDidChange = [] {};

    bool isAvailable() const { return platform_.has_value(); }
    bool showsUpdateReminder() const { return showsUpdateReminder_; }

    void appDidLaunch(bool automaticChecks);
    void settingsDidChange(bool automaticChecks);
    void checkNow();

private:
    void applyAutomaticChecks(bool automaticChecks);
    void startIfNeeded();
    void setShowsUpdateReminder(bool shows);

    const std::optional<UpdaterPlatform> platform_;
    bool hasLaunched_ = false;
    bool isStarted_ = false;
    bool automaticChecks_ = false;
    bool showsUpdateReminder_ = false;
    /// The updater may outlive this object, so its callbacks hold this weakly.
    const std::shared_ptr<UpdateChecks*> self_ = std::make_shared<UpdateChecks*>(this);
};

}  // namespace quellio
