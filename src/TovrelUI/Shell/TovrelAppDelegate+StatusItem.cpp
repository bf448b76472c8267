/*
 * Keeps the tray icon, its tooltip, its menu and the global shortcuts in step with the model. A
 * change arrives in `refreshStatusItem`, which creates or removes the icon, chooses its look and
 * rebuilds the menu; opening the menu repeats the last two steps through `menuWillOpen`, after a
 * fresh look at the paste permission. `refreshHotkeys` registers the shortcuts, stores the report
 * in the model and then refreshes the icon, since symbol, tooltip and menu read that report from
 * there.
 */
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Icons/AppIconFactory.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Controls/Alert.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Onboarding/WelcomeWindow.h"
#include "TovrelUI/Panel/StavelPanelController.h"
#include "TovrelUI/Shell/StatusItemIcon.h"
#include "TovrelUI/Shell/TovrelAppDelegate.h"

namespace quellio {
namespace {

constexpr double kFiveMinutes = 300;
constexpr double kFifteenMinutes = 900;
constexpr double kOneHour = 3600;
constexpr int kAboutIconSize = 48;

/// A fixed text for a menu entry, worded for this desktop.
QString entryTitle(std::string_view text) {
    return escapedMnemonics(toQt(platformText(text)));
}

/// The shortcut that opens the panel, as the person reads it here.
std::string stavelShortcut(const AppModel& model) {
    return shortcutLabel(model.settings().shortcuts.activateStavel);
}

// An entry without an action is switched off and serves as a line of status text.
QAction* addEntry(QMenu& menu, const QString& title, std::function<void()> action = {}) {
    QAction* entry = menu.addAction(title);
    if (action) {
        QObject::connect(entry, &QAction::triggered, std::move(action));
    } else {
        entry->setEnabled(false);
    }
    return entry;
}

}  // namespace

void TovrelAppDelegate::refreshStatusItem() {
    if (!model_) return;
    if (!model_->settings().showMenuBarIcon) {
        // The menu belongs to the delegate and not to the icon, so it outlives this one and serves
        // the next.
        statusItem_.reset();
        return;
    }
    if (!statusItem_) {
        statusItem_ = std::make_unique<QSystemTrayIcon>();
        statusItem_->setContextMenu(statusMenu_.get());
        // As on every Linux desktop: a left click toggles the panel like the shortcut, a right click opens the menu.
        QObject::connect(statusItem_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger) toggleStavelMenuAction();
                         });
        // The icon's colours are fixed when it is drawn, so a change of theme has to draw it
        // again.
        appearanceObserver_ = SystemAppearance::observe([this] { refreshStatusItem(); });
    }
    applyStatusItemLook(*statusItem_, *model_);
    statusItem_->show();
    // While `menuWillOpen` runs, its check of the permission can come back here through the
    // model's callback. It fills the menu itself right after, so filling it here as well would be
    // done twice.
    if (!isUpdatingStatusMenu_) populateStatusMenu(*statusMenu_, *model_);
}

void TovrelAppDelegate::applyStatusItemLook(QSystemTrayIcon& item, const AppModel& model) {
    const HotkeyRegistrationReport& report = model.hotkeyStatus();
    std::optional<std::string_view> symbol;
    // The first match wins: a failed shortcut hides the pause symbol, and a pause hides the update
    // reminder. With none of them the symbol stays empty and the drawn glyph is used.
    if (report.hasFailures()) {
        symbol = "exclamationmark.triangle.fill";
    } else if (model.isPaused()) {
        symbol = "pause.circle.fill";
    } else if (updateChecks_.showsUpdateReminder()) {
        symbol = "arrow.down.circle.fill";
    }
    item.setIcon(statusItemIcon(symbol));

    const std::string named = "Quellio (" + stavelShortcut(model) + ")";
    std::string toolTip = named;
    // The order differs from that of the symbols: a pause has no words here, and the shortcut
    // warning takes the place of the name and shortcut, while the other two notes follow them.
    if (const std::optional<std::string> warning = report.shortMenuWarning()) {
        toolTip = platformText(*warning);
    } else if (updateChecks_.showsUpdateReminder()) {
        toolTip = named + " — " + fromQt(TovrelL10n::updateAvailableStatus());
    } else if (model.needsAccessibilityForDirectPaste()) {
        toolTip = named + " — " + platformText(DirectPastePermissionCopy::current().menuStatusTitle());
    }
    item.setToolTip(plainToolTip(toQt(toolTip)));
}

void TovrelAppDelegate::populateStatusMenu(QMenu& menu, AppModel& model) {
    // Clearing leaves the submenus that the menu owns, and it is rebuilt on every change and every opening. Later,
    // since this may run inside one of their entries.
    for (QMenu* submenu : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) submenu->deleteLater();
    menu.clear();
    if (const std::optional<std::string> warning = model.hotkeyStatus().shortMenuWarning()) {
        addEntry(menu, escapedMnemonics(toQt("⚠️ " + platformText(*warning))));
        addEntry(menu, entryTitle("Fix Shortcut in Settings…"), [this] { openSettingsWindow(SettingsTab::shortcuts); });
        menu.addSeparator();
    }
    if (model.needsAccessibilityForDirectPaste()) {
        addEntry(menu, entryTitle(DirectPastePermissionCopy::current().menuStatusTitle()));
        addDirectPasteAccessMenuItem(menu, model);
        menu.addSeparator();
    }
    addEntry(menu, escapedMnemonics(toQt("Show Quellio (" + stavelShortcut(model) + ")")),
             [this] { toggleStavelMenuAction(); });
    menu.addSeparator();
    addPauseCaptureMenuItem(menu, model);
    menu.addSeparator();
    addEntry(menu, entryTitle("About Quellio"), [this] { presentStandardAboutPanel(aboutVersionInfoProvider_()); });
    const QString updateTitle =
        updateChecks_.showsUpdateReminder() ? TovrelL10n::updateAvailable() : TovrelL10n::checkForUpdates();
    if (updateChecks_.isAvailable()) {
        addEntry(menu, escapedMnemonics(updateTitle), [this] { updateChecks_.checkNow(); });
    } else {
        addEntry(menu, escapedMnemonics(updateTitle));
    }
    addEntry(menu, entryTitle("Welcome & Shortcuts…"), [this] { openWelcomeWindow(); });
    QAction* settings = addEntry(menu, entryTitle("Settings…"), [this] { openSettingsWindow(); });
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // With this context the shortcut is shown beside the entry but does not fire from other
    // windows of the program.
    settings->setShortcutContext(Qt::WidgetShortcut);
    QAction* quit = addEntry(menu, entryTitle("Quit Quellio"), [] { QCoreApplication::quit(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WidgetShortcut);
}

/// The next step towards direct paste, as far as the setup has come.
void TovrelAppDelegate::addDirectPasteAccessMenuItem(QMenu& menu, AppModel& model) {
    // Each phase gives one entry. There is no default case, so a new phase adds nothing to the
    // menu until it gets its own.
    switch (model.directPasteSetupPhase()) {
        case DirectPasteAccessPhase::granted:
        case DirectPasteAccessPhase::needsAccess:
        case DirectPasteAccessPhase::guiding:
            addEntry(menu, entryTitle(DirectPastePermissionCopy::current().menuActionTitle()),
                     [this] { model_->requestAccessibilityAccess(); });
            break;
        case DirectPasteAccessPhase::staleNeedsReset:
            addEntry(menu, escapedMnemonics(TovrelL10n::permissionActionResetAndRetry()),
                     [this] { model_->fixStaleAccessibilityAccess(); });
            break;
        case DirectPasteAccessPhase::needsRelaunch:
            addEntry(menu, escapedMnemonics(TovrelL10n::permissionActionRelaunch()),
                     [this] { model_->relaunchForDirectPasteAccess(); });
            break;
    }
}

void TovrelAppDelegate::addPauseCaptureMenuItem(QMenu& menu, AppModel& model) {
    if (model.isPaused()) {
        addEntry(menu, entryTitle("Resume Capture"), [this] { model_->resumeCapture(); });
        return;
    }
    QMenu* durations = menu.addMenu(entryTitle("Pause Capture"));
    // The action outlives this method, so the inner closure holds its own copy of the seconds. An
    // empty value stands for a pause without an end.
    const auto pauseFor = [this](std::optional<double> seconds) {
        return [this, seconds] { model_->togglePause(seconds); };
    };
    addEntry(*durations, entryTitle("For 5 minutes"), pauseFor(kFiveMinutes));
    addEntry(*durations, entryTitle("For 15 minutes"), pauseFor(kFifteenMinutes));
    addEntry(*durations, entryTitle("For 1 hour"), pauseFor(kOneHour));
    addEntry(*durations, entryTitle("Indefinitely"), pauseFor(std::nullopt));
}

void TovrelAppDelegate::menuWillOpen() {
    if (!model_) return;
    // The flag must be up before the permission is read, since that can call `refreshStatusItem`.
    // The look and the menu come after it so that they show the fresh answer.
    isUpdatingStatusMenu_ = true;
    model_->refreshAccessibilityAccess();
    if (statusItem_) applyStatusItemLook(*statusItem_, *model_);
    populateStatusMenu(*statusMenu_, *model_);
    isUpdatingStatusMenu_ = false;
}

void TovrelAppDelegate::toggleStavelMenuAction() {
    if (stavelController_) stavelController_->toggle();
}

void TovrelAppDelegate::presentStandardAboutPanel(const AppVersionInfo& versionInfo) {
    if (aboutPanel_) {
        aboutPanel_->raise();
        aboutPanel_->activateWindow();
        return;
    }
    const Alert about{.severity = AlertSeverity::informational,
                      .title = "Quellio",
                      .message = toQt(versionInfo.displayString() + "\n" + versionInfo.copyright),
                      .picture = AppIconFactory::makeAppIcon(kAboutIconSize, qApp->devicePixelRatio())};
    // Clearing the pointer when the panel closes lets the next request build a new one; until then
    // a request just brings the open one forward.
    aboutPanel_ = about.present(nullptr, [this](std::optional<int>) { aboutPanel_ = nullptr; });
}

void TovrelAppDelegate::refreshHotkeys(bool alertOnFailure) {
    // During a recording the shortcuts are unregistered, and registering them now would undo that.
    // The end of the recording calls this method again.
    if (!model_ || isRecordingShortcut_) return;
    HotkeyRegistrationReport report = hotkeyManager_.registerShortcuts(
        model_->effectiveGlobalShortcuts(), [this] { toggleStavelMenuAction(); }, [] {}, [] {});
    // Both are read before the report is moved into the model, after which the local one must not
    // be read.
    const bool hasFailures = report.hasFailures();
    const std::optional<std::string> warning = report.shortMenuWarning();
    model_->setHotkeyStatus(std::move(report));
    refreshStatusItem();
    // The launch notice may name a working shortcut, so it is worded again once the new report is
    // in the model.
    renewLaunchNotice();
    // Launch and wake pass false and stay quiet; a retry or a changed shortcut passes true and can
    // lead to the settings.
    if (!alertOnFailure || !hasFailures) return;
    if (warning) model_->showToast(platformText(*warning));
    // The welcome page shows the failure itself, with its own retry.
    if (welcomeWindow_ && welcomeWindow_->isVisible()) return;
    openSettingsWindow(SettingsTab::shortcuts);
}

}  // namespace quellio
