#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "TovrelCore/Base/Signal.h"
#include "TovrelServices/Model/AppVersionInfo.h"
#include "TovrelUI/Kit/AnimatedValue.h"
#include "TovrelUI/Settings/SettingsFilePanels.h"
#include "TovrelUI/Settings/SettingsWindowState.h"

class QBoxLayout;

namespace quellio {

class AppModel;
class MetricKitDiagnosticsStore;
class EncryptedExportSheet;
class EncryptedImportSheet;
class SettingsBackupCoordinator;
class SettingsTabButton;

struct SettingsViewOptions {
    AppVersionInfo versionInfo = AppVersionInfo::current();
    /// Absent when the program has no updater.
    std::function<void()> onCheckForUpdates;
    /// The tallest the window gets; the General tab is this high.
    qreal preferredHeight = 808;
    SettingsFilePanels filePanels = SettingsFilePanels::dialogs();
    /// The stored crash and hang reports, for the diagnostics file; may be absent.
    const MetricKitDiagnosticsStore* diagnosticsStore = nullptr;
};

/// The settings window: a tab bar over the tab on show, as high as that tab wants and no higher than the screen (the
/// forms scroll). It asks the confirmations that several tabs share and takes the backup files that the shell hands it
/// through `SettingsWindowState`. The shell keeps one for the whole run. Main thread only.
class SettingsView : public QWidget {
public:
    static constexpr int kWidth = 560;

    SettingsView(AppModel& model, SettingsWindowState& windowState, SettingsViewOptions options = {},
                 QWidget* parent = nullptr);
    ~SettingsView() override;

    /// The height of the window's content for a tab, before the screen has its say.
    static qreal contentHeight(SettingsTab tab, qreal preferredHeight);

    /// The content of the tab on show.
    QWidget* currentTab() const { return currentTab_; }
    /// The erase confirmation while it is open.
    QWidget* eraseConfirmation() const { return eraseConfirmation_; }
    SettingsBackupCoordinator& backup() const { return *backup_; }
    QWidget* replaceConfirmation() const { return replaceConfirmation_; }
    EncryptedExportSheet* exportSheet() const;
    EncryptedImportSheet* importSheet() const;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followWindowState();
    void showSelectedTab();
    void fitWindow();
    /// Centres the open sheets on the window as it stands once it has fitted its tab.
    void placeSheets();
    void refreshSystemStates();
    void requestErase();
    void followBackup();

    AppModel& model_;
    SettingsWindowState& windowState_;
    SettingsViewOptions options_;
    std::vector<SettingsTabButton*> tabButtons_;
    QBoxLayout* content_;
    QWidget* currentTab_ = nullptr;
    std::optional<SettingsTab> shownTab_;
    AnimatedValue<qreal> windowHeight_;
    QPointer<QWidget> eraseConfirmation_;
    // Outlives the tabs, so that what it waits for survives closing the window and changing tabs.
    std::unique_ptr<SettingsBackupCoordinator> backup_;
    QPointer<QWidget> replaceConfirmation_;
    QPointer<EncryptedExportSheet> exportSheet_;
    QPointer<EncryptedImportSheet> importSheet_;
    Subscription backupObserver_;
    Subscription windowStateObserver_;
    Subscription screensObserver_;
    Subscription appearanceObserver_;
    QMetaObject::Connection activationObserver_;
};

}  // namespace quellio
