#pragma once

#include <functional>
#include <vector>

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Permission/DirectPastePermissionCopy.h"
#include "TovrelCore/Settings/TovrelSettings.h"
#include "TovrelServices/Model/AppVersionInfo.h"
#include "TovrelUI/Settings/SettingSwitches.h"
#include "TovrelUI/Settings/SettingsFilePanels.h"
#include "TovrelUI/Settings/SettingsForm.h"

namespace quellio {

class AppModel;
class MetricKitDiagnosticsStore;
class Label;
class PopUpButton;
class PushButton;
class Switch;
class SymbolView;

struct SettingsGeneralTabOptions {
    AppVersionInfo versionInfo;
    /// Absent when the program has no updater: the update controls are then disabled.
    std::function<void()> onCheckForUpdates;
    /// Asks the window to confirm erasing the history; the tab erases nothing itself.
    std::function<void()> onRequestErase;
    DirectPastePermissionCopy permissionCopy = DirectPastePermissionCopy::current();
    /// The stored crash and hang reports that the diagnostics file includes; may be absent.
    const MetricKitDiagnosticsStore* diagnosticsStore = nullptr;
    /// Where the diagnostics file goes.
    FilePanel chooseDiagnosticsFile;
};

/// The everyday settings, the state of direct paste, erasing the history and the version. Every control writes one
/// setting through the model at once; showing the model's values writes nothing. Main thread only.
class SettingsGeneralTab : public SettingsForm {
public:
    SettingsGeneralTab(AppModel& model, SettingsGeneralTabOptions options);

    // For tests.
    Switch& switchFor(bool TovrelSettings::*field) const { return switches_[field]; }
    PopUpButton& pasteDestinationPicker() const { return *pasteDestination_; }
    PopUpButton& keepHistoryPicker() const { return *keepHistory_; }
    QWidget& loginItemNote() const { return *loginNoteRow_; }
    PushButton& checkForUpdatesButton() const { return *checkForUpdates_; }
    PushButton& eraseButton() const { return *erase_; }
    PushButton& exportDiagnosticsButton() const { return *exportDiagnostics_; }
    /// Empty before the first export.
    QString diagnosticsStatus() const;
    /// What the tray icon's row says beside its title; empty where the desktop has a tray.
    QString trayIconNote() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildBehavior();
    void buildDirectPaste();
    void buildMaintenance();
    void buildAbout();
    void exportDiagnostics();
    void refresh();
    void refreshLoginItemNote();
    void refreshDirectPaste();
    void refreshTrayIconNote();

    AppModel& model_;
    SettingsGeneralTabOptions options_;
    SettingSwitches switches_;
    PopUpButton* pasteDestination_ = nullptr;
    PopUpButton* keepHistory_ = nullptr;
    QWidget* loginNoteRow_ = nullptr;
    QWidget* approvalNote_ = nullptr;
    QWidget* failureNote_ = nullptr;
    Label* failureText_ = nullptr;
    Label* trayIconNote_ = nullptr;
    Label* directPasteTitle_ = nullptr;
    Label* directPasteDetail_ = nullptr;
    SymbolView* grantedSeal_ = nullptr;
    PushButton* directPasteAction_ = nullptr;
    PushButton* checkForUpdates_ = nullptr;
    PushButton* erase_ = nullptr;
    PushButton* exportDiagnostics_ = nullptr;
    Label* diagnosticsStatus_ = nullptr;
    Subscription modelObserver_;
};

}  // namespace quellio
