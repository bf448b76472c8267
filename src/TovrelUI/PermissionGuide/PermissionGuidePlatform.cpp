/*
 * Answers the guide's questions about this desktop and starts the program again when asked. live()
 * builds the table of closures. The screen closures read the screen list afresh on each call and
 * turn Qt's rectangles into the guide's by the height of the first screen, whichever screen they
 * describe. For a relaunch, a detached shell is started first, then this process quits while the
 * shell waits for it to go.
 */
#include "TovrelUI/PermissionGuide/PermissionGuidePlatform.h"

#include <QApplication>
#include <QProcess>

#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Bundle/MainBundle.h"
#include "TovrelPlatform/Windows/Screens.h"
#include "TovrelServices/Icons/AppIconFactory.h"

namespace quellio {
namespace {

constexpr Logger kGuideLog("permission-guide");

constexpr std::string_view kBundleIdentifier = "app.quellio.Quellio";
constexpr double kDefaultScreenHeight = 900;
// Its height equals kDefaultScreenHeight, so without a screen the frame and the flip still agree.
constexpr PermissionGuideRect kFrameWithoutScreen{0, 0, 1440, 900};
constexpr qreal kAppIconSize = 64;

double primaryHeight() {
    const std::vector<Screen> all = screens::all();
    return all.empty() ? kDefaultScreenHeight : all.front().frame.height();
}

PermissionGuideRect flipped(const QRect& rect, double primaryScreenHeight) {
    return PermissionGuideGeometry::convertTopLeftWindowBounds(
        {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())}, primaryScreenHeight);
}

PermissionGuideRect visibleFrameFor(const std::optional<PermissionGuideRect>& window) {
    const std::vector<Screen> all = screens::all();
    if (all.empty()) return kFrameWithoutScreen;
    const double height = all.front().frame.height();
    // A 400 by 200 window at (100, 100), with a first screen 900 high, has its centre at (300, 900
    // - 200) = (300, 700) for Qt. A centre on no screen falls through to the active screen.
    if (window) {
        // Qt's screens are measured from the top; the window's centre is turned the same way to find its screen.
        const QPoint centre(int(window->x + window->width * 0.5), int(height - (window->y + window->height * 0.5)));
        for (const Screen& screen : all) {
            if (screen.frame.contains(centre)) return flipped(screen.visibleFrame, height);
        }
    }
    const std::optional<Screen> main = screens::active();
    return flipped(main ? main->visibleFrame : all.front().visibleFrame, height);
}

QImage liveAppIcon() {
    return AppIconFactory::makeAppIcon(kAppIconSize, qApp ? qApp->devicePixelRatio() : 1);
}

}  // namespace

bool PermissionGuidePlatform::startRelaunchHelper(const std::filesystem::path& executable, qint64 processID) {
    // `kill -0` sends no signal, it only tests that the process exists. 50 rounds of 0.1 s make
    // the 5 s, after which the program starts even if the old process is still there. The word
    // after the script becomes $0, so the process ID is $1 and the path $2.
    static const QString script = QStringLiteral(
        "i=0; while [ $i -lt 50 ] && kill -0 \"$1\" 2>/dev/null; do sleep 0.1; i=$((i+1)); done; exec \"$2\"");
    // The paths travel as arguments of the script, never as part of it.
    return QProcess::startDetached(
        "/bin/sh", {"-c", script, "quellio-relaunch", QString::number(processID), QString::fromStdString(executable)});
}

// The reset's `done` runs inside the call itself, so a caller needs its state in place before
// asking.
PermissionGuidePlatform PermissionGuidePlatform::live() {
    return {
        .bundleURL = [] { return MainBundle::location(); },
        .bundleIdentifier = [] { return std::optional<std::string>(kBundleIdentifier); },
        .permissionCopy = [] { return DirectPastePermissionCopy::current(); },
        .appIcon = liveAppIcon,
        .isSystemSettingsRunning = [] { return false; },
        .isSystemSettingsFrontmost = [] { return true; },
        .settingsWindowBoundsOnActiveSpace = [] { return std::optional<PermissionGuideRect>(); },
        .primaryScreenHeight = primaryHeight,
        .screenVisibleFrame = visibleFrameFor,
        .isRightToLeft = [] { return QApplication::layoutDirection() == Qt::RightToLeft; },
        .reduceMotion = [] { return SystemAppearance::current().reduceMotion; },
        .terminateSystemSettings = [] {},
        .openSystemSettingsURL = [](const std::string&) {},
        .triggerOSPrompt = [] {},
        .resetTCCAccessibility = [](const std::string&, std::function<void()> done) { done(); },
        .relaunchBundle =
            [](const std::filesystem::path& bundle) {
                // The helper must start before the quit, as nothing could start it afterwards. If
                // it fails, staying open keeps the person from being left without the program.
                if (!startRelaunchHelper(MainBundle::executableIn(bundle), QCoreApplication::applicationPid())) {
                    kGuideLog.error("Relaunch helper did not start; Quellio stays open");
                    return;
                }
                QCoreApplication::quit();
            },
    };
}

}  // namespace quellio
