/*
 * Builds the program's parts in order, connects them, and takes them down again. Launch opens the
 * store, then makes the paste service, the model and the controllers, and after that sets the
 * callbacks, which use the controllers. From there on the model reports changes through its
 * callbacks, and the delegate answers by showing windows, toasts or the icon. Requests from a
 * later launch arrive in `handleLaunchRequest`. An early return during launch can leave later
 * members empty, which is why so many methods check `model_` first. Termination stops the other
 * parts before it closes the store.
 */
#include "TovrelUI/Shell/TovrelAppDelegate.h"

#include <cctype>

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWindow>

#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Install/AppLocationGuard.h"
#include "TovrelCore/Migration/LegacyTovrelMigration.h"
#include "TovrelCore/Samples/SyntheticDemoFixtures.h"
#include "TovrelCore/Store/FailureReason.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/TovrelStoreError.h"
#include "TovrelPlatform/Bundle/MainBundle.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelPlatform/Files/UserFolders.h"
#include "TovrelPlatform/Memory/ProcessMemory.h"
#include "TovrelPlatform/Pasteboard/Pasteboard.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Session/SingleInstance.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelPlatform/Windows/Screens.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Backup/BackupFileService.h"
#include "TovrelServices/Capture/ClipboardMonitor.h"
#include "TovrelServices/Diagnostics/MetricKitDiagnosticsStore.h"
#include "TovrelServices/Diagnostics/UsageStatistics.h"
#include "TovrelServices/Icons/AppIconFactory.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Paste/ClipFileExporter.h"
#include "TovrelServices/Paste/DirectPasteService.h"
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"
#include "TovrelUI/Install/MoveToApplicationsFlow.h"
#include "TovrelUI/Kit/Controls/Alert.h"
#include "TovrelUI/Kit/Controls/TextPasting.h"
#include "TovrelUI/Localization/ReachingQuellio.h"
#include "TovrelUI/Onboarding/WelcomeWindow.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Panel/StavelPanelController.h"
#include "TovrelUI/Panel/WindowOverPanel.h"
#include "TovrelUI/PermissionGuide/PermissionGuideController.h"
#include "TovrelUI/Settings/SettingsView.h"
#include "TovrelUI/Shell/MainEditMenu.h"
#include "TovrelUI/Shell/TovrelAppRunner.h"
#include "TovrelUI/Stack/StackPanelController.h"
#include "TovrelUI/Toast/ToastPanelController.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

constexpr Logger kPasteLog("paste");
constexpr Logger kOnboardingLog("onboarding");
constexpr Logger kSettingsLog("settings");
constexpr Logger kStartupLog("startup");

constexpr double kRetentionCheckInterval = 60;
/// How long a window manager that names the active window may take to hand the keyboard on from one that went.
constexpr double kWindowManagerHandOverSeconds = 1;
constexpr int kPrewarmedThumbnailCount = 15;

// A demo store keeps its exports beside it, so the purge at the end of a demo run does not empty
// the folder of an ordinary one.
fs::path exportsFolder(const fs::path& storeFolder, bool hasDemoStore) {
    return hasDemoStore ? storeFolder / "Exports" : userFolders::temporary() / "Quellio Exports";
}

}  // namespace

// The parameter is moved from in the first initializer, so the smoke test check reads the member.
// `arguments_` must therefore stay declared before `updateChecks_`. A smoke test gets no updater.
TovrelAppDelegate::TovrelAppDelegate(LaunchArguments arguments, std::optional<UpdaterPlatform> updater)
    : arguments_(std::move(arguments)),
      statusMenu_(std::make_unique<QMenu>()),
      updateChecks_(arguments_.isSmokeTest ? std::nullopt : std::move(updater)) {
    QObject::connect(statusMenu_.get(), &QMenu::aboutToShow, [this] { menuWillOpen(); });
}

TovrelAppDelegate::~TovrelAppDelegate() {
    // Does nothing if termination already ran; otherwise the parts are stopped here, while they
    // still exist.
    applicationWillTerminate();
    // Text fields paste through this plain pointer, which must not outlast `pasteboard_`.
    textPasting::usePasteboard(nullptr);
    // The members go in reverse order, so the model must no longer reach those that have gone before it.
    if (model_) static_cast<AppModelCallbacks&>(*model_) = {};
}

void TovrelAppDelegate::applicationWillFinishLaunching() {
    mainEditMenu_ = MainEditMenu::makeEditMenu();
    // Files on the command line are opened once the model exists.
    pendingOpenBackupURL_ = firstSupportedBackupURL(arguments_.files);
}

// The order is fixed by what each step reads: the store and the paste service before the model
// that is given them, the controllers before the callbacks, and the shortcuts before the first
// window, which can be the settings when a registration failed.
void TovrelAppDelegate::applicationDidFinishLaunching() {
    QApplication::setWindowIcon(AppIconFactory::makeApplicationIcon());

    // Without a path these modes would fall back to the person's own store, and seeding would
    // write samples into it if it were empty.
    if (!arguments_.demoStore && (arguments_.isSmokeTest || arguments_.seedsDemoStore)) {
        TovrelAppRunner::writeLine(
            "Quellio refuses --smoke-test or --demo-seed without an explicit --demo-store <path>");
        return exitDuringLaunch(1);
    }
    if (const auto issue = AppLocationGuard::issue(MainBundle::location(), arguments_.all)) {
        const auto outcome = MoveToApplicationsFlow::run(*issue, MainBundle::location());
        if (outcome == MoveToApplicationsFlow::Outcome::terminating) return;
    }

    const bool hasDemoStore = arguments_.demoStore.has_value();
    const fs::path supportFolder = applicationSupportDirectory();
    const fs::path storeFolder = hasDemoStore ? fs::absolute(*arguments_.demoStore)
                                              : supportFolder / LegacyTovrelMigration::kTargetDirectoryName;
    try {
        // The migration fills the folder that is opened below, so it has to come first. Demo and
        // smoke test launches leave the person's old data alone.
        if (!hasDemoStore && !arguments_.isSmokeTest) {
            const LegacyMigrationOutcome outcome = LegacyTovrelMigration::migrateIfNeeded(
                supportFolder / LegacyTovrelMigration::kLegacyDirectoryName, storeFolder);
            if (outcome.kind == LegacyMigrationOutcome::Kind::migrated) {
                kPasteLog.info("Migrated legacy Tovrel store into Quellio (images=", outcome.copiedImageCount, ")");
            }
        }
        store_ = openStoreWithRecoveryIfNeeded(storeFolder, arguments_.isSmokeTest);
        // Null means that the person declined the remedies for a damaged database, which is an
        // ordinary quit with status 0 and not a failure.
        if (!store_) return QCoreApplication::quit();
        if (arguments_.seedsDemoStore) seedDemoStore(*store_);
    } catch (const TovrelStoreError& error) {
        // Another launch holds the store: it takes over this launch's request, and this one is done.
        const bool isRunningElsewhere = error.kind() == TovrelStoreError::Kind::storeLocked;
        // Only a locked store is a reason to forward. When the other launch does not take the
        // request, the error is reported like any other.
        if (isRunningElsewhere && !arguments_.isSmokeTest &&
            SingleInstance::forward(storeFolder, LaunchRequest{.files = arguments_.files})) {
            return exitDuringLaunch(0);
        }
        return failLaunch(error, storeFolder);
    } catch (const std::exception& error) {
        return failLaunch(error, storeFolder);
    }
    if (!arguments_.isSmokeTest) {
        // From here on later launches are heard. Holding the open store makes this the one to
        // answer them; a request that comes before the model exists keeps its file in
        // `pendingOpenBackupURL_`.
        singleInstance_ = std::make_unique<SingleInstance>(
            storeFolder, [this](const LaunchRequest& request) { handleLaunchRequest(request); });
    }

    try {
        makeDirectPasteService(storeFolder, hasDemoStore);
    } catch (const std::exception& error) {
        return failLaunch(error, storeFolder);
    }
    defaults_ = std::make_unique<UserDefaults>(UserDefaults::standardFile());
    if (!hasDemoStore && !arguments_.isSmokeTest) {
        legacyDefaults_ = std::make_unique<UserDefaults>(UserDefaults::suiteFile(AppModel::kLegacyDefaultsSuiteName));
    }
    model_ = std::make_unique<AppModel>(AppModel::Dependencies{.store = *store_,
                                                               .defaults = *defaults_,
                                                               .legacyDefaults = legacyDefaults_.get(),
                                                               .directPaste = *directPaste_,
                                                               .retentionCheckInterval = kRetentionCheckInterval,
                                                               .loginItemRegistrar = LoginItemRegistrar::system(),
                                                               .permissionCopy = DirectPastePermissionCopy::current()});
    legacyDefaults_.reset();  // read only while the model is made
    // The checks of the opening and the loading of the clips have read every page once; only writing the missing
    // thumbnails reads them again (below).
    store_->releaseCachedPages();
    startDiagnosticsAndUsageStatistics(storeFolder);

    // Direct paste needs the XTEST extension in an X11 session; there is no permission to grant here.
    kPasteLog.info("Direct paste at launch: ",
                   model_->hasAccessibilityAccess() ? "available (XTEST in an X11 session)"
                                                    : "unavailable (it needs XTEST in an X11 session)",
                   " pasteDestination=", rawValue(model_->settings().pasteDestination));

    stavelController_ = std::make_unique<StavelPanelController>(*model_);
    stackController_ = std::make_unique<StackPanelController>(*model_);
    toastController_ = std::make_unique<ToastPanelController>();
    toastController_->frontWindowFrame = [this]() -> std::optional<QRect> {
        const WindowOverPanel* front = WindowOverPanel::shownOver(stavelController_->panel());
        return front ? std::optional(front->geometry()) : std::nullopt;
    };
    permissionGuideController_ = std::make_unique<PermissionGuideController>(*model_, PermissionGuidePlatform::live());
    monitor_ = std::make_unique<ClipboardMonitor>(*model_);

    // Several callbacks use the controllers without a check, so those have to exist by now.
    wireModelCallbacks();
    followSettings(*model_);

    didBecomeActiveObserver_ =
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive || !model_) return;
            model_->refreshAccessibilityAccess();
            model_->refreshLoginItemState();
        });
    // A wake registers the shortcuts and draws the icon again, without opening the settings if a
    // registration fails.
    lifecycleObservers_.install(*model_, *stavelController_, [this] {
        refreshHotkeys(false);
        refreshStatusItem();
    });

    refreshHotkeys(false);
    refreshStatusItem();
    monitor_->start();

    // The test runs after the wiring and the monitor's start, so those are exercised too, and it
    // stops short of update checks, thumbnails and windows.
    if (arguments_.isSmokeTest) return runSmokeTest();
    // Only the program that stays keeps copies for applications that quit; a check or a passing launch would leave
    // the desktop without anyone to keep them.
    pasteboard_->manageClipboard();

    updateChecks_.appDidLaunch(model_->settings().automaticUpdateChecks);
    // Writing the missing thumbnail files asks the store of each image whether its clip still names it, and that
    // brings pages of the history into the store's cache, in blocks spread over the heap.
    thumbnailPrewarmTask_ = ClipThumbnailService::shared().prewarmStoredImages(
        model_->items(), *store_, kPrewarmedThumbnailCount, ClipThumbnailService::kCardMaxPixel, true, [this] {
            store_->releaseCachedPages();
            processMemory::returnFreedMemory();
        });
    // The window comes first because the notice words itself by whether the welcome window is
    // visible.
    showFirstWindow();
    announceLaunchNotices();
}

// What the person would otherwise never learn: that the settings were lost, or how to reach a program with no icon.
std::string TovrelAppDelegate::launchNotice() const {
    std::vector<std::string> notices;
    if (model_->settingsWereUnreadable()) {
        notices.emplace_back("Quellio could not read its settings and uses the default settings instead.");
    }
    // An icon that the person switched off gives no notice; one that is wanted but has no tray to
    // sit in does. If the settings were unreadable as well, the two notices are joined with a
    // space.
    if (model_->settings().showMenuBarIcon && !reachingQuellio::desktopHasTray()) {
        const bool isWelcoming = welcomeWindow_ && welcomeWindow_->isVisible();
        notices.push_back(reachingQuellio::launchNotice(
            reachingQuellio::workingShortcut(model_->settings(), model_->hotkeyStatus()),
            isWelcoming ? reachingQuellio::ShortcutPlace::welcomeWindow : reachingQuellio::ShortcutPlace::settings));
    }
    return text::joined(notices, " ");
}

void TovrelAppDelegate::announceLaunchNotices() {
    const std::string notice = launchNotice();
    if (notice.empty()) return;
    kStartupLog.info("Launch notice: ", notice);
    toastController_->present(toQt(notice), std::nullopt, ToastPanelController::kActionDuration);
    // The number stands for this one toast, so that `renewLaunchNotice` can reword it and leave a
    // later toast alone.
    launchNoticeToast_ = toastController_->generation();
    launchNoticeShown_ = notice;
}

void TovrelAppDelegate::renewLaunchNotice() {
    if (!toastController_ || !launchNoticeToast_) return;
    const std::string notice = launchNotice();
    // Nothing new is remembered unless the toast really changed: the same text skips the call, and
    // a refused renewal leaves the old number and text in place.
    if (notice == launchNoticeShown_ ||
        !toastController_->renew(*launchNoticeToast_, toQt(notice), ToastPanelController::kActionDuration)) {
        return;
    }
    kStartupLog.info("Launch notice: ", notice);
    launchNoticeToast_ = toastController_->generation();
    launchNoticeShown_ = notice;
}

void TovrelAppDelegate::failLaunch(const std::exception& error, const fs::path& storeFolder) {
    // A smoke test gets a line of output and no dialog, which would wait for someone to close it.
    // Otherwise the reason goes to the log with the error's own words, and the dialog shows it as
    // a sentence.
    if (arguments_.isSmokeTest) {
        TovrelAppRunner::writeLine(std::string("Quellio smoke test failed: ") + error.what());
        return exitDuringLaunch(1);
    }
    // The person reads what is wrong; the store's own words are for the log.
    std::string reason = failureReason(error, storeFolder);
    kStartupLog.error("Quellio could not open its database: ", reason, " (", error.what(), ")");
    // A full disk has a remedy that the person can carry out.
    const std::string remedy = reason == kDiskFullReason
                                   ? text::concat(" Free some space on the disk that holds ", storeFolder.native(),
                                                  ", then start Quellio again.")
                                   : std::string();
    // The comparison with `kDiskFullReason` has to come before this, as a changed first letter
    // would make it fail. The cast is needed because `toupper` is undefined for negative values,
    // which bytes above 127 can be.
    if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    Alert{.severity = AlertSeverity::critical,
          .title = "Quellio could not open its database",
          .message = toQt(text::concat(reason, ".", text::withControlsEscaped(remedy),
                                       " Quellio quits, and leaves the history as it is."))}
        .runModal();
    exitDuringLaunch(1);
}

void TovrelAppDelegate::exitDuringLaunch(int status) {
    // This asks the event loop to end and returns at once, so callers leave their own method right
    // after it.
    QCoreApplication::exit(status);
}

bool TovrelAppDelegate::seedDemoStore(TovrelStore& store) {
    // A store that already has items is left as it is, so a repeated launch with the same path
    // does not add the samples twice.
    if (!store.fetchAllItems(true).empty()) return false;
    std::optional<std::string> imageFilename;
    if (const std::optional<Bytes> picture = AppIconFactory::makeSyntheticWhiteboardPNG()) {
        try {
            imageFilename = store.saveImageData(std::string_view(*picture), "demo-whiteboard.png");
        } catch (const std::exception&) {
            // The history is seeded without its picture.
        }
    }
    SyntheticDemoFixtures::populate(store, imageFilename, Date::now());
    return true;
}

void TovrelAppDelegate::makeDirectPasteService(const fs::path& storeFolder, bool hasDemoStore) {
    // The text fields and the paste service share this one pasteboard, so it is opened before
    // either is set up.
    pasteboard_ = Pasteboard::openGeneral();
    textPasting::usePasteboard(pasteboard_.get());
    exporter_ = std::make_unique<ClipFileExporter>(exportsFolder(storeFolder, hasDemoStore));
    directPaste_ = std::make_unique<DirectPasteService>(*pasteboard_, *exporter_);
}

// The callbacks capture the delegate, and the destructor clears the model's before the members go.
// A new model callback belongs in `AppModelCallbacks` for that to cover it.
void TovrelAppDelegate::wireModelCallbacks() {
    AppModel& model = *model_;
    model.onStavelShouldHide = [this](bool) { stavelController_->hide(); };
    model.onStavelShouldShow = [this] { stavelController_->show(); };
    // The floating toasts, for paste outcomes while the panel is hidden.
    model.onExternalToast = [this](const std::string& message) {
        if (toastController_)
            toastController_->present(toQt(message), std::nullopt, ToastPanelController::kShortDuration);
    };
    model.onExternalActionToast = [this](const std::string& message, const std::string& actionTitle,
                                         std::function<void()> action) {
        if (!toastController_) return;
        toastController_->present(toQt(message), toQt(actionTitle), ToastPanelController::kActionDuration,
                                  std::move(action));
    };
    model.onAccessibilityStatusChanged = [this] { refreshStatusItem(); };
    model.onRetryHotkeys = [this] { refreshHotkeys(true); };
    // A shortcut that the keyboard's new layout puts on a key that another program holds, or that comes back.
    hotkeyManager_.onReportChanged = [this](const HotkeyRegistrationReport& report) {
        if (!model_) return;
        model_->setHotkeyStatus(report);
        refreshStatusItem();
    };
    model.onPresentPermissionGuide = [this] { permissionGuideController_->present(); };
    model.onResetAccessibilityPermission = [this] { permissionGuideController_->resetAndPresent(); };
    model.onRelaunchApp = [this] { permissionGuideController_->relaunch(); };
    // The stack is switched off in this build, so its window stays closed whatever it is told.
    model.onStackVisibilityChanged = [this](bool) { stackController_->hide(); };
    model.onGlobalHotkeysChanged = [this] { refreshHotkeys(true); };
    model.onOpenSettings = [this] { openSettingsWindow(); };
    model.onOpenShortcutSettings = [this] { openSettingsWindow(SettingsTab::shortcuts); };
    model.onShortcutRecordingChanged = [this](bool isRecording) {
        // The flag is set before `refreshHotkeys` reads it: that method returns at once while a
        // recording runs, so the old value would leave the shortcuts unregistered.
        isRecordingShortcut_ = isRecording;
        if (isRecording) {
            hotkeyManager_.unregisterAll();
        } else {
            refreshHotkeys(true);
        }
    };
}

void TovrelAppDelegate::followSettings(AppModel& model) {
    model.onSettingsChanged = [this] {
        refreshStatusItem();
        if (model_) updateChecks_.settingsDidChange(model_->settings().automaticUpdateChecks);
    };
    // The reminder appears in the icon, its tooltip and its menu, so without the icon there is no
    // place to show it.
    updateChecks_.canShowReminder = [this] { return model_ && model_->settings().showMenuBarIcon; };
    updateChecks_.reminderDidChange = [this] { refreshStatusItem(); };
}

void TovrelAppDelegate::showFirstWindow() {
    // The file is taken out as it is read, so it is offered once. It goes before the other
    // windows: the panel if the launch asked for it, then the welcome window, then the settings
    // for failed shortcuts.
    if (const std::optional<fs::path> backup = std::exchange(pendingOpenBackupURL_, std::nullopt)) {
        return presentExternalBackupImport(*backup, true);
    }
    if (arguments_.showsPanelOnLaunch) return stavelController_->show();
    // After this pass of the event loop, so that the launch itself is not held up. The menu goes with this delegate,
    // and the prewarm with it.
    QTimer::singleShot(0, statusMenu_.get(), [this] {
        if (stavelController_) stavelController_->prewarmLayout();
    });
    // A first launch gets the welcome window even when shortcuts failed, since that window shows
    // the failure itself.
    if (!model_->settings().hasCompletedOnboarding) return openWelcomeWindow();
    if (model_->hotkeyStatus().hasFailures()) openSettingsWindow(SettingsTab::shortcuts);
}

void TovrelAppDelegate::openWelcomeWindow() {
    if (!model_) return;
    stavelController_->hide();
    // The window is made once and kept, so it is placed on the active screen the first time and
    // later openings do not place it again.
    if (!welcomeWindow_) {
        welcomeWindow_ = std::make_unique<WelcomeWindow>(
            *model_,
            [this] {
                // The number is read while the window is still up, and the panel's showing waits
                // on it. X11 window numbers fit in 32 bits.
                const auto welcome = static_cast<std::uint32_t>(welcomeWindow_->winId());
                welcomeWindow_->hide();
                // The window manager hands the keyboard on from the welcome window once it hears that it went, and
                // would take it from a panel that had it by then.
                panelAfterWelcome_.emplace(welcome, kWindowManagerHandOverSeconds,
                                           [this] { stavelController_->show(); });
            },
            [this] { openSettingsWindow(); }, updateChecks_.isAvailable());
        welcomeWindow_->setWindowIcon(QApplication::windowIcon());
        welcomeWindow_->onWillClose = [this] { welcomeWindowWillClose(); };
        if (const std::optional<Screen> screen = screens::active()) welcomeWindow_->placeIn(screen->visibleFrame);
    }
    kOnboardingLog.info("Welcome window shown");
    presentWindow(*welcomeWindow_);
}

void TovrelAppDelegate::welcomeWindowWillClose() {
    // Closing the window counts as having finished the welcome, so the next launch goes past it. A
    // second close finds the setting made and changes nothing.
    if (!model_ || model_->settings().hasCompletedOnboarding) return;
    model_->updateSettings([](TovrelSettings& settings) { settings.hasCompletedOnboarding = true; });
}

void TovrelAppDelegate::openSettingsWindow(std::optional<SettingsTab> tab) {
    if (!model_) return;
    // Without a tab the window opens on the one selected last. The state lives in the delegate, so
    // this works before the window exists.
    if (tab) settingsWindowState_.setSelectedTab(*tab);
    stavelController_->hide();
    if (!settingsWindow_) {
        SettingsViewOptions options{.versionInfo = AppVersionInfo::current(),
                                    .diagnosticsStore = diagnosticsStore_.get()};
        if (updateChecks_.isAvailable()) options.onCheckForUpdates = [this] { updateChecks_.checkNow(); };
        settingsWindow_ = std::make_unique<SettingsView>(*model_, settingsWindowState_, std::move(options));
        settingsWindow_->setWindowIcon(QApplication::windowIcon());
        // A recording ends as soon as the window closes or another window takes the keyboard.
        for (const auto& connection : settingsWindowObservers_) QObject::disconnect(connection);
        settingsWindowObservers_ = {
            QObject::connect(qApp, &QGuiApplication::focusWindowChanged, settingsWindow_.get(),
                             [this](QWindow* window) {
                                 // The window is null when the whole program loses the keyboard,
                                 // which also differs from the settings window and ends the
                                 // recording.
                                 if (model_ && window != settingsWindow_->windowHandle()) {
                                     model_->endGlobalShortcutRecording();
                                 }
                             }),
        };
    }
    kSettingsLog.info("Settings window shown tab=", rawValue(settingsWindowState_.selectedTab()));
    presentWindow(*settingsWindow_);
}

void TovrelAppDelegate::presentExternalBackupImport(const fs::path& file, bool presentWindow) {
    if (!model_) return;
    settingsWindowState_.setSelectedTab(SettingsTab::backup);
    // The new id tells requests apart, even when the same file is opened again. The parameter
    // `presentWindow` hides the method of that name here.
    settingsWindowState_.setPendingExternalBackupRequest(ExternalBackupOpenRequest{.id = Uuid::random(), .file = file});
    if (presentWindow) openSettingsWindow(SettingsTab::backup);
}

std::optional<fs::path> TovrelAppDelegate::firstSupportedBackupURL(const std::vector<fs::path>& files) {
    // Further backups in the list are ignored: if the second and third of three files match, the
    // second is taken.
    const auto found = std::ranges::find_if(files, BackupFileService::hasEncryptedBackupExtension);
    return found == files.end() ? std::nullopt : std::optional(*found);
}

void TovrelAppDelegate::handleLaunchRequest(const LaunchRequest& request) {
    // Files are only ever backups to restore, which the Backup tab of the settings takes; a plain launch asks for us.
    if (request.files.empty()) {
        applicationShouldHandleReopen();
        return;
    }
    const std::optional<fs::path> backup = firstSupportedBackupURL(request.files);
    // Files of other kinds bring up nothing at all, not even the panel.
    if (!backup) return;
    if (model_) {
        presentExternalBackupImport(*backup, true);
    } else {
        pendingOpenBackupURL_ = backup;
    }
}

bool TovrelAppDelegate::applicationShouldHandleReopen() {
    if (!model_) return true;
    // Until the welcome is done, asking for the program again leads back to it in place of the
    // panel.
    if (model_->settings().hasCompletedOnboarding) {
        stavelController_->show();
    } else {
        openWelcomeWindow();
    }
    return true;
}

fs::path TovrelAppDelegate::applicationSupportDirectory() {
    return userFolders::applicationSupport();
}

void TovrelAppDelegate::applicationWillTerminate() {
    // The destructor calls this too, so the flag makes a second call return before it touches what
    // is already gone.
    if (std::exchange(hasTerminated_, true)) return;
    // The prewarm reads the store, so it is let go well before the store closes.
    thumbnailPrewarmTask_.reset();
    QObject::disconnect(didBecomeActiveObserver_);
    for (const auto& connection : std::exchange(settingsWindowObservers_, {})) QObject::disconnect(connection);
    // Ending a recording can register the shortcuts again through `onShortcutRecordingChanged`, so
    // `unregisterAll` has to come later.
    if (model_) model_->endGlobalShortcutRecording();
    lifecycleObservers_.stop();
    if (diagnosticsStore_) diagnosticsStore_->stop();
    diagnosticsStore_.reset();
    if (settingsWindow_) settingsWindow_->hide();
    if (welcomeWindow_) welcomeWindow_->hide();
    if (stavelController_) stavelController_->hide();
    if (toastController_) toastController_->hideImmediate();
    if (permissionGuideController_) permissionGuideController_->dismiss(false, false);
    if (stackController_) stackController_->hide();
    // The monitor stops before the history is finished and closed below, so that it brings in no
    // more clips by then.
    if (monitor_) monitor_->stop();
    hotkeyManager_.unregisterAll();
    statusItem_.reset();
    singleInstance_.reset();
    // A model exists only after the paste service and the store were made, so neither needs a
    // check. Unfinished history changes and settings are dealt with while the store is still open.
    if (model_) {
        model_->finishHistoryChangeBeforeQuit();  // before the store closes, and with the copies held meanwhile
        model_->saveSettingsIfUnsaved();
        directPaste_->fileExporter().purgeAllExports();
        store_->close();
    }
}

}  // namespace quellio
