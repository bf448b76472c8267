#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Launch/LaunchArguments.h"
#include "TovrelPlatform/Applications/FrontApplication.h"
#include "TovrelServices/Hotkeys/GlobalHotkeyManager.h"
#include "TovrelServices/Model/AppVersionInfo.h"
#include "TovrelUI/Settings/SettingsWindowState.h"
#include "TovrelUI/Shell/StavelLifecycleObservers.h"
#include "TovrelUI/Updates/UpdateChecks.h"

class QMenu;
class QSystemTrayIcon;

namespace quellio {

class AppModel;
class ClipboardMonitor;
class ClipFileExporter;
class DirectPasteService;
class MetricKitDiagnosticsStore;
class PermissionGuideController;
class Pasteboard;
class SettingsView;
class SingleInstance;
class StackPanelController;
class WelcomeWindow;
class StavelPanelController;
class ToastPanelController;
class TovrelStore;
class UsageStatistics;
class UserDefaults;
struct LaunchRequest;

/// Owns everything that the running program keeps alive (the store, the model, the services, the card panel, the
/// status item) and answers the application's events: launching, a later launch, and termination. Created once by
/// `TovrelAppRunner`; it outlives every object that it hands a callback to. Main thread only.
class TovrelAppDelegate {
public:
    TovrelAppDelegate(LaunchArguments arguments, std::optional<UpdaterPlatform> updater);
    ~TovrelAppDelegate();
    TovrelAppDelegate(const TovrelAppDelegate&) = delete;
    TovrelAppDelegate& operator=(const TovrelAppDelegate&) = delete;

    /// Before the event loop runs.
    void applicationWillFinishLaunching();
    /// From the event loop, once. It may end the launch early; the process then leaves the event loop with a status.
    void applicationDidFinishLaunching();
    /// Runs once, however the application quits.
    void applicationWillTerminate();

    /// A later launch without files: shows the card panel. Always true.
    bool applicationShouldHandleReopen();

    /// `$XDG_DATA_HOME`, its links resolved.
    static std::filesystem::path applicationSupportDirectory();

    // The status item and its menu
    void refreshStatusItem();
    /// While the settings show it.
    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
    void refreshHotkeys(bool alertOnFailure);

    // Windows
    /// Without a tab, the window keeps the tab it had.
    void openSettingsWindow(std::optional<SettingsTab> tab = std::nullopt);
    void openWelcomeWindow();
    void welcomeWindowWillClose();
    /// Has the Backup tab take the file, and with `presentWindow` shows it.
    void presentExternalBackupImport(const std::filesystem::path& file, bool presentWindow);
    /// The first file with an encrypted backup's extension, in any letter case.
    static std::optional<std::filesystem::path> firstSupportedBackupURL(
        const std::vector<std::filesystem::path>& files);

private:
    // Start-up
    void failLaunch(const std::exception& error, const std::filesystem::path& storeFolder);
    void exitDuringLaunch(int status);
    std::unique_ptr<TovrelStore> openStoreWithRecoveryIfNeeded(const std::filesystem::path& storeFolder,
                                                               bool isSmokeTest);
    bool seedDemoStore(TovrelStore& store);
    void makeDirectPasteService(const std::filesystem::path& storeFolder, bool hasDemoStore);
    void wireModelCallbacks();
    void followSettings(AppModel& model);
    void startDiagnosticsAndUsageStatistics(const std::filesystem::path& storeFolder);
    void handleLaunchRequest(const LaunchRequest& request);
    void runSmokeTest();
    void showFirstWindow();
    void announceLaunchNotices();
    /// What the launch has to tell, empty when nothing.
    std::string launchNotice() const;
    /// Tells the launch notice again while it is on screen and no longer true, as when the shortcut changed.
    void renewLaunchNotice();

    // The status item and its menu
    void applyStatusItemLook(QSystemTrayIcon& item, const AppModel& model);
    void populateStatusMenu(QMenu& menu, AppModel& model);
    void addDirectPasteAccessMenuItem(QMenu& menu, AppModel& model);
    void addPauseCaptureMenuItem(QMenu& menu, AppModel& model);
    void menuWillOpen();
    void toggleStavelMenuAction();
    void presentStandardAboutPanel(const AppVersionInfo& versionInfo);

    LaunchArguments arguments_;
    std::unique_ptr<QMenu> mainEditMenu_;

    // Made while launching, in this order, and kept until termination.
    std::unique_ptr<TovrelStore> store_;
    std::unique_ptr<SingleInstance> singleInstance_;
    std::unique_ptr<Pasteboard> pasteboard_;
    std::unique_ptr<ClipFileExporter> exporter_;
    std::unique_ptr<DirectPasteService> directPaste_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<UserDefaults> legacyDefaults_;
    // Made after the model, and declared before it, so that the model never holds a recorder that has gone.
    std::unique_ptr<MetricKitDiagnosticsStore> diagnosticsStore_;
    std::shared_ptr<UsageStatistics> usageStatistics_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<StavelPanelController> stavelController_;
    std::unique_ptr<StackPanelController> stackController_;
    std::unique_ptr<ToastPanelController> toastController_;
    /// The toast that told the launch notice, and what it said.
    std::optional<std::uint64_t> launchNoticeToast_;
    std::string launchNoticeShown_;
    std::unique_ptr<PermissionGuideController> permissionGuideController_;
    std::unique_ptr<WelcomeWindow> welcomeWindow_;
    /// The panel that the welcome window opens as it goes, once the window manager has let go of that window.
    std::optional<frontApplication::AfterLeavingFront> panelAfterWelcome_;
    std::unique_ptr<ClipboardMonitor> monitor_;

    GlobalHotkeyManager hotkeyManager_;
    bool isRecordingShortcut_ = false;
    SettingsWindowState settingsWindowState_;
    std::unique_ptr<SettingsView> settingsWindow_;
    std::vector<QMetaObject::Connection> settingsWindowObservers_;
    /// A backup file handed over before the model existed.
    std::optional<std::filesystem::path> pendingOpenBackupURL_;
    std::unique_ptr<QSystemTrayIcon> statusItem_;
    std::unique_ptr<QMenu> statusMenu_;
    bool isUpdatingStatusMenu_ = false;
    QMetaObject::Connection didBecomeActiveObserver_;
    StavelLifecycleObservers lifecycleObservers_;
    std::function<AppVersionInfo()> aboutVersionInfoProvider_ = AppVersionInfo::current;
    std::shared_ptr<void> thumbnailPrewarmTask_;
    UpdateChecks updateChecks_;
    Subscription appearanceObserver_;
    QPointer<QWidget> aboutPanel_;
    bool hasTerminated_ = false;
};

}  // namespace quellio
