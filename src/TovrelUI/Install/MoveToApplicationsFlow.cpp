/*
 * Offers to move the running bundle into the Applications folder and carries the move out. `run`
 * asks first, then gathers facts about source and destination, and the plan made from them leads
 * to a fallback alert, to a copy that already runs, or to the install. After an install the
 * launcher entries are updated and the new copy is started, while a timer makes sure that this
 * process quits even without an answer. Alerts, opening, ejecting and quitting go through the
 * functions in `Platform`, which `live` fills with the real ones.
 */
#include "TovrelUI/Install/MoveToApplicationsFlow.h"

#include <unistd.h>

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>

#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Install/BundleContents.h"
#include "TovrelCore/Migration/LegacyTovrelMigration.h"
#include "TovrelPlatform/Bundle/MainBundle.h"
#include "TovrelPlatform/Files/UserFolders.h"
#include "TovrelPlatform/Files/Workspace.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Session/SingleInstance.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Install/DiskImageEjector.h"
#include "TovrelServices/Install/DiskImageVolumes.h"
#include "TovrelServices/Install/LauncherEntries.h"
#include "TovrelServices/Install/OriginalBundleLocator.h"
#include "TovrelUI/Kit/Controls/Alert.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using Reason = MoveToApplicationsFallback::Reason;
using Outcome = MoveToApplicationsFlow::Outcome;
using Platform = MoveToApplicationsFlow::Platform;

constexpr Logger kLog("move-to-applications");

constexpr char kMoveButton[] = "Move to Applications";
constexpr char kContinueButton[] = "Continue Anyway";
constexpr char kOpenAndQuitButton[] = "Open Applications & Quit";

/// The bundle folder itself, also when its path ends in a separator.
fs::path withoutTrailingSeparator(const fs::path& path) {
    // A path such as "/a/Quellio/" has an empty file name, and its parent path is "/a/Quellio";
    // without the separator the path is returned as it is.
    return path.has_filename() ? path : path.parent_path();
}

bool existsOrIsALink(const fs::path& path) {
    std::error_code ignored;
    // The link itself is examined, not its target, so a link that points nowhere still counts as
    // something in the way. A path whose status cannot be determined counts as absent.
    return fs::exists(fs::symlink_status(path, ignored));
}

MoveToApplicationsFacts gatherFacts(AppLocationIssue issue, const fs::path& bundle, const Platform& platform) {
    MoveToApplicationsFacts facts{.issue = issue};
    // The last component also becomes the name at the destination, so it must not be empty, as it
    // would be after a trailing separator.
    facts.sourceURL = withoutTrailingSeparator(OriginalBundleLocator::resolve(bundle));
    facts.destinationURL =
        MoveToApplications::destinationURL(facts.sourceURL.filename().string(), platform.applicationsDirectory);
    if (issue == AppLocationIssue::mountedDiskImage) {
        const auto volume = MoveToApplications::diskImageVolume(facts.sourceURL, platform.volumeRoots);
        facts.sourceVolumeIsDiskImage = volume && platform.isMountedDiskImage(*volume);
    }
    facts.sourceExists = existsOrIsALink(facts.sourceURL);
    facts.sourceVersion = BundleContents::version(facts.sourceURL);
    facts.destinationExists = existsOrIsALink(facts.destinationURL);
    facts.destinationIsRunning = platform.runningCopy(facts.destinationURL).has_value();
    facts.destinationVersion = BundleContents::version(facts.destinationURL);

    std::error_code ignored;
    // The folder has to be there before `access` is asked, which fails for a missing path. An
    // error here needs no handling of its own, since the folder then shows up as not writable if
    // it is still missing.
    fs::create_directories(platform.applicationsDirectory, ignored);
    facts.destinationFolderIsWritable = access(platform.applicationsDirectory.c_str(), W_OK) == 0;
    return facts;
}

Outcome showFallback(const MoveToApplicationsFallback& fallback, const Platform& platform) {
    const MoveFallbackPromptModel prompt = MoveFallbackPromptModel::make(fallback);
    // An alert closed without a button gives an empty optional, which also differs from 0, so
    // closing it means the same as "Continue Anyway". Only index 0 opens the folder and quits.
    if (platform.runAlert(prompt.title, prompt.message, prompt.buttonTitles) != 0) return Outcome::continueLaunching;
    platform.openFolder(platform.applicationsDirectory);
    platform.terminate();
    return Outcome::terminating;
}

/// Shared by the answer of the open request and the watchdog: the first to come decides.
struct RelaunchState {
    bool finished = false;
};

void finishRelaunch(RelaunchState& state, const std::optional<std::string>& error,
                    const std::optional<fs::path>& volume, const Platform& platform) {
    // The first caller gets false back and goes on, a later one gets true and leaves. The flag is
    // set before the failure alert opens, so a timer that runs out while the alert is up neither
    // ejects the volume nor quits.
    if (std::exchange(state.finished, true)) return;
    if (error) {
        kLog.error("Relaunch from Applications failed: ", *error);
        // The launch has already ended, so closing the alert without its button must quit too.
        if (showFallback({Reason::relaunchFailed}, platform) == Outcome::continueLaunching) platform.terminate();
        return;
    }
    // Reached only when the new copy was started: after a failed start the volume is left mounted.
    // The ejection is arranged before quitting because it waits for this process to end.
    if (volume) platform.ejectAfterExit(*volume);
    platform.terminate();
}

void relaunch(const fs::path& installed, const std::optional<fs::path>& volume, const Platform& given) {
    const auto state = std::make_shared<RelaunchState>();
    // Both callbacks run from the event loop after `run` has returned. By then a `Platform` made
    // by its default argument is gone, so they share a copy of their own.
    const auto platform = std::make_shared<const Platform>(given);
    platform->openApplication(installed, [state, volume, platform](std::optional<std::string> error) {
        finishRelaunch(*state, error, volume, *platform);
    });
    // No answer in time, 10 seconds by default, is treated like a successful start: the volume is
    // ejected if there is one, and this process quits without an alert.
    QTimer::singleShot(platform->relaunchTimeout, qApp, [state, volume, platform] {
        if (std::exchange(state->finished, true)) return;
        if (volume) platform->ejectAfterExit(*volume);
        platform->terminate();
    });
}

Outcome install(const MoveToApplications::Install& plan, const MoveToApplicationsFacts& facts,
                const Platform& platform) {
    try {
        AppMover(platform.mover).install(facts.sourceURL, facts.destinationURL, plan.replacingExisting);
    } catch (const AppMoverError& error) {
        // Told apart from other failures because the person has to learn that the earlier copy now
        // lies in the Trash.
        if (error.kind() == AppMoverError::Kind::oldCopyLeftInTrash) {
            kLog.error("Move to Applications failed and the old copy is in the Trash: ", error.what());
            return showFallback({Reason::oldCopyLeftInTrash, error.what()}, platform);
        }
        kLog.error("Move to Applications failed: ", error.name(), "(", error.what(), ")");
        return showFallback({Reason::copyFailed, error.what()}, platform);
    } catch (const std::exception& error) {
        kLog.error("Move to Applications failed: ", error.what());
        return showFallback({Reason::copyFailed, error.what()}, platform);
    }
    try {
        platform.pointLauncherEntriesTo(facts.destinationURL);
    } catch (const std::exception& error) {
        // The bundle is already in place by now, so a failure here is only logged and the new copy
        // is started all the same.
        kLog.error("Move to Applications could not update the launcher entries: ", error.what());
    }
    relaunch(facts.destinationURL, plan.ejectVolume, platform);
    // Returned before it is known whether the new copy started. The caller stops launching on this
    // answer, which is why a failed relaunch can only end in quitting.
    return Outcome::terminating;
}

void openDetached(const fs::path& bundle, const std::function<void(std::optional<std::string>)>& done) {
    const fs::path executable = MainBundle::executableIn(bundle);
    // Not from our own folder, which may lie on the volume that is to be ejected.
    const bool started = QProcess::startDetached(toQt(executable.native()), {}, "/");
    std::optional<std::string> error;
    if (!started) error = "Could not start " + executable.string();
    // The answer waits for the next turn of the event loop, so `done` never runs inside the call
    // that asked for the opening. Success says only that the process could be started, not that it
    // has finished launching.
    QTimer::singleShot(0, qApp, [done, error] { done(error); });
}

}  // namespace

AppLocationPromptModel AppLocationPromptModel::make(AppLocationIssue issue) {
    // Every issue other than `appTranslocation` gets the disk image wording.
    const char* where = issue == AppLocationIssue::appTranslocation
                            ? "Quellio is running from the folder you downloaded it to, such as Downloads, not from "
                              "Applications."
                            : "Quellio is running from the disk image.";
    // The move button has to stay first, since `run` takes index 0 as consent.
    return {.title = "Move Quellio to Applications",
            .message = text::concat(where, " Move it to Applications so it can update and keep your settings."),
            .buttonTitles = {kMoveButton, kContinueButton}};
}

MoveFallbackPromptModel MoveFallbackPromptModel::make(const MoveToApplicationsFallback& fallback) {
    const std::string explanation = MoveToApplications::explanation(fallback);
    // The texts that hold a detail name nothing of another desktop, and the detail must stay as it is.
    const bool hasDetail = fallback.reason == Reason::copyFailed || fallback.reason == Reason::oldCopyLeftInTrash;
    MoveFallbackPromptModel prompt{.title = "Quellio could not move itself",
                                   .message = hasDetail ? explanation : platformText(explanation),
                                   .buttonTitles = {kOpenAndQuitButton, kContinueButton}};
    // Here the move itself succeeded and only the start failed, hence the other title. There is no
    // launch left to continue, so that button goes, and the remaining one keeps index 0, which
    // `showFallback` checks.
    if (fallback.reason == Reason::relaunchFailed) {
        prompt.title = "Quellio is in Applications";
        prompt.buttonTitles = {kOpenAndQuitButton};
    }
    return prompt;
}

namespace MoveToApplicationsFlow {

Platform Platform::live() {
    return {
        .runAlert =
            [](const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
                Alert alert{.severity = AlertSeverity::warning, .title = toQt(title), .message = toQt(message)};
                // Emptied first so that the buttons match the given titles one for one, since the
                // flow tells the answers apart by position.
                alert.buttons.clear();
                for (const std::string& button : buttons) alert.buttons.push_back({toQt(button)});
                return alert.runModal();
            },
        .runningCopy = MoveToApplicationsFlow::runningCopy,
        // The running copy shares this person's store, whose socket takes a plain launch as a request to show itself.
        .activate =
            [](pid_t) {
                // The process id is not used: the store's directory is what leads to the running
                // copy.
                SingleInstance::forward(userFolders::applicationSupport() / LegacyTovrelMigration::kTargetDirectoryName,
                                        {});
            },
        .openApplication = openDetached,
        .openFolder = [](const Path& folder) { workspace::openFile(folder); },
        .terminate = [] { QCoreApplication::quit(); },
        .isMountedDiskImage = [](const Path& volume) { return DiskImageVolumes::isMountedDiskImage(volume); },
        .ejectAfterExit = [](const Path& volume) { DiskImageEjector::ejectAfterExit(volume, getpid()); },
        .pointLauncherEntriesTo = LauncherEntries::pointTo,
        .mover = AppMover::Operations::live(),
        .applicationsDirectory = fs::path(QDir::homePath().toStdString()) / "Applications",
        .volumeRoots = AppLocationGuard::defaultVolumeRoots(),
    };
}

Outcome run(AppLocationIssue issue, const fs::path& bundle, const Platform& platform) {
    const AppLocationPromptModel prompt = AppLocationPromptModel::make(issue);
    if (platform.runAlert(prompt.title, prompt.message, prompt.buttonTitles) != 0) return Outcome::continueLaunching;

    // Must come after the consent above, because gathering the facts creates the Applications
    // folder.
    const MoveToApplicationsFacts facts = gatherFacts(issue, bundle, platform);
    const MoveToApplicationsPlan plan = MoveToApplications::plan(facts, platform.volumeRoots);
    if (const auto* fallback = std::get_if<MoveToApplicationsFallback>(&plan)) {
        kLog.info("Move to Applications skipped: ", fallback->name());
        return showFallback(*fallback, platform);
    }
    if (std::holds_alternative<MoveToApplications::OpenRunningCopy>(plan)) {
        // Looked up again because the facts keep only whether a copy is running, not its process
        // id.
        if (const auto copy = platform.runningCopy(facts.destinationURL)) platform.activate(*copy);
        platform.terminate();
        return Outcome::terminating;
    }
    // The third and last kind of plan; `std::get` would throw if another kind were added without a
    // branch of its own above.
    return install(std::get<MoveToApplications::Install>(plan), facts, platform);
}

std::optional<pid_t> runningCopy(const fs::path& bundle) {
    std::error_code failure;
    // Links are resolved because the "exe" entries compared below hold resolved paths. The parts
    // of the path that do not exist are kept as they are, so a bundle that is not there simply
    // matches no process.
    const fs::path executable = fs::weakly_canonical(MainBundle::executableIn(bundle), failure);
    if (failure) return std::nullopt;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", failure)) {
        const std::string name = process.path().filename();
        // Processes are the entries named by digits alone: "1234" is looked at, "self" and
        // "meminfo" are passed over. This also keeps `std::stoi` from meeting a name that is no
        // number.
        if (name.find_first_not_of("0123456789") != name.npos) continue;
        const pid_t pid = std::stoi(name);
        std::error_code unreadable;
        // A process that has ended, or whose link may not be read, yields an empty path, which
        // does not match. This process is left out, as it may itself run from the bundle asked
        // about.
        if (pid != getpid() && fs::read_symlink(process.path() / "exe", unreadable) == executable) return pid;
    }
    return std::nullopt;
}

}  // namespace MoveToApplicationsFlow
}  // namespace quellio
