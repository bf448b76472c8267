#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Install/MoveToApplications.h"
#include "TovrelServices/Install/AppMover.h"

namespace quellio {

/// The texts of the alert that offers the move. Fixed English, like all texts of the move.
struct AppLocationPromptModel {
    std::string title;
    std::string message;
    std::vector<std::string> buttonTitles;

    static AppLocationPromptModel make(AppLocationIssue issue);
    bool operator==(const AppLocationPromptModel&) const = default;
};

/// The texts of the alert that says why the move did not happen or did not finish.
struct MoveFallbackPromptModel {
    std::string title;
    std::string message;
    std::vector<std::string> buttonTitles;

    static MoveFallbackPromptModel make(const MoveToApplicationsFallback& fallback);
    bool operator==(const MoveFallbackPromptModel&) const = default;
};

/// Offers to move a bundle that runs from where it cannot stay into the Applications folder, does it, and starts the
/// moved copy in place of this one. Runs once, at launch, before the store is opened. Main thread only.
namespace MoveToApplicationsFlow {

enum class Outcome {
    continueLaunching,
    /// This process is on its way out, and the launch must create nothing further.
    terminating,
};

/// What the flow asks of the person and the desktop.
struct Platform {
    using Path = std::filesystem::path;

    /// Blocks until it is answered: the index of the button, or nothing when the alert was closed without one.
    std::function<std::optional<int>(const std::string& title, const std::string& message,
                                     const std::vector<std::string>& buttons)>
        runAlert;
    /// Another process that runs the executable of this bundle.
    std::function<std::optional<pid_t>(const Path& bundle)> runningCopy;
    /// Brings that process forward.
    std::function<void(pid_t)> activate;
    /// Starts the bundle as a new process, and later tells from the event loop what went wrong, or nothing.
    std::function<void(const Path& bundle, std::function<void(std::optional<std::string> error)> done)> openApplication;
    std::function<void(const Path& folder)> openFolder;
    /// Asks the application to quit.
    std::function<void()> terminate;
    std::function<bool(const Path& volume)> isMountedDiskImage;
    /// Ejects the volume once this process has gone.
    std::function<void(const Path& volume)> ejectAfterExit;
    /// Makes the launcher and autostart entries start the bundle.
    std::function<void(const Path& bundle)> pointLauncherEntriesTo;
    AppMover::Operations mover;
    /// Made when the person agrees to the move.
    Path applicationsDirectory;
    VolumeRoots volumeRoots;
    /// How long the moved copy may take to start before this one quits anyway.
    std::chrono::milliseconds relaunchTimeout{10'000};

    static Platform live();
};

Outcome run(AppLocationIssue issue, const std::filesystem::path& bundle, const Platform& platform = Platform::live());

/// The process, other than this one, that was started from the executable of `bundle`.
std::optional<pid_t> runningCopy(const std::filesystem::path& bundle);

}  // namespace MoveToApplicationsFlow
}  // namespace quellio
