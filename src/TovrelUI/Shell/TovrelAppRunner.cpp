#include "TovrelUI/Shell/TovrelAppRunner.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "TovrelCore/Launch/LaunchArguments.h"
#include "TovrelPlatform/Applications/ApplicationInfo.h"
#include "TovrelPlatform/Session/DesktopSession.h"
#include "TovrelPlatform/Session/SessionEvents.h"
#include "TovrelServices/Backup/BackupFileService.h"
#include "TovrelServices/Icons/AppIconFactory.h"
#include "TovrelServices/Model/AppVersionInfo.h"
#include "TovrelUI/Kit/Controls/ApplicationStyle.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Shell/TovrelAppDelegate.h"

namespace quellio::TovrelAppRunner {
namespace {

enum ExitStatus { kSuccess = 0, kFailure = 1, kRefused = 2 };

/// Answers the requests that need neither a display nor the application object, or nothing to launch.
std::optional<int> answerWithoutLaunching(const LaunchArguments& arguments) {
    if (arguments.iconsetDirectory) {
        try {
            AppIconFactory::writeIconset(std::filesystem::absolute(*arguments.iconsetDirectory));
            return kSuccess;
        } catch (const std::exception& error) {
            writeLine(std::string("Failed to write iconset: ") + error.what());
            return kFailure;
        }
    }
    if (arguments.mistake) {
        writeLine(*arguments.mistake);
        return kRefused;
    }
    if (arguments.asksForHelp) {
        const std::string help = commandLineHelp();
        writeLine(std::string_view(help).substr(0, help.size() - 1), true);
        return kSuccess;
    }
    if (arguments.asksForVersion) {
        const AppVersionInfo version = AppVersionInfo::current();
        writeLine("Quellio " + version.shortVersion + " (Build " + version.buildNumber + ")", true);
        return kSuccess;
    }
    if (arguments.firstDebugOnlyCLIFlag) {
        writeLine("Quellio release builds do not expose developer CLI flag " + *arguments.firstDebugOnlyCLIFlag + ".");
        return kRefused;
    }
    return std::nullopt;
}

/// Says of each file that is no backup why, and keeps the others, so that no launch hands it on. Refuses the launch
/// when it was asked for nothing else.
std::optional<int> refuseFilesThatAreNoBackups(LaunchArguments& arguments) {
    if (arguments.files.empty()) return std::nullopt;
    std::erase_if(arguments.files, [](const std::filesystem::path& file) {
        const std::optional<std::string> refusal = BackupFileService::refusalOfOpenedFile(file);
        if (refusal) writeLine(*refusal);
        return refusal.has_value();
    });
    const bool asksForMore = arguments.showsPanelOnLaunch || arguments.isSmokeTest || arguments.seedsDemoStore;
    return arguments.files.empty() && !asksForMore ? std::optional<int>(kRefused) : std::nullopt;
}

}  // namespace

void writeLine(std::string_view line, bool toOutput) {
    std::string bytes(line);
    bytes += '\n';
    const int descriptor = toOutput ? STDOUT_FILENO : STDERR_FILENO;
    std::fflush(toOutput ? stdout : stderr);
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        written += static_cast<std::size_t>(count);
    }
}

int main(int argc, char** argv, std::optional<UpdaterPlatform> updater) {
    // Read before Qt sees them, since Qt would take some of them for itself and needs a display for the rest.
    LaunchArguments arguments = LaunchArguments::parse(std::vector<std::string>(argv, argv + argc));
    if (const std::optional<int> status = answerWithoutLaunching(arguments)) return *status;
    if (const std::optional<int> status = refuseFilesThatAreNoBackups(arguments)) return *status;
    // A copied executable finds none of its texts, and would end at the first of them.
    if (const std::optional<std::filesystem::path> missing = TovrelL10n::missingResource()) {
        writeLine("Quellio cannot start without its resources: " + missing->string() + " is missing");
        return kFailure;
    }

    if (const std::optional<std::string> problem = desktopSession::prepare()) {
        writeLine(*problem);
        return kFailure;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName("Quellio");
    QApplication::setDesktopFileName(QString::fromUtf8(kOwnBundleID));
    // The program lives in the status area: its windows come and go, and it goes on without them.
    QApplication::setQuitOnLastWindowClosed(false);
    installApplicationStyle();

    TovrelAppDelegate delegate(std::move(arguments), std::move(updater));
    const Subscription terminationRequests = sessionEvents::observeTerminationRequest([] { QCoreApplication::quit(); });
    QObject::connect(&application, &QCoreApplication::aboutToQuit,
                     [&delegate] { delegate.applicationWillTerminate(); });
    desktopSession::endInOrderWhenDisplayIsLost([&delegate] { delegate.applicationWillTerminate(); });
    delegate.applicationWillFinishLaunching();
    QTimer::singleShot(0, &application, [&delegate] { delegate.applicationDidFinishLaunching(); });
    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    desktopSession::endInOrderWhenDisplayIsLost({});  // the delegate goes now
    return status;
}

}  // namespace quellio::TovrelAppRunner
