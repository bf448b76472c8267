#pragma once

#include "TovrelCore/Base/Signal.h"
#include "TovrelUI/Settings/SettingsForm.h"

namespace quellio {

class AppModel;
class Label;
class ProgressBar;
class ProgressIndicator;
class PushButton;
class SettingsBackupCoordinator;
class SymbolView;

/// Where the history lives and how much it holds, and the backup actions. It holds nothing of its own: the
/// coordinator does the work, and the window shows the sheets and the confirmation that follow. Main thread only.
class SettingsBackupTab : public SettingsForm {
public:
    SettingsBackupTab(AppModel& model, SettingsBackupCoordinator& backup);

    // For tests.
    PushButton& exportEncryptedButton() const { return *exportEncrypted_; }
    PushButton& importButton() const { return *import_; }
    PushButton& moreButton() const { return *more_; }
    QString status() const;
    /// Whether the status is shown as a failure: red, after a warning sign.
    bool showsStatusAsFailure() const;
    QString storedClips() const;
    bool showsProgress() const;
    /// The line under the reading bar, empty while no backup is being read.
    QString readingLine() const;

private:
    void refresh();

    AppModel& model_;
    SettingsBackupCoordinator& backup_;
    Label* storedClips_;
    PushButton* exportEncrypted_;
    PushButton* import_;
    PushButton* more_;
    ProgressIndicator* progress_;
    QWidget* reading_;
    ProgressBar* readingBar_;
    Label* readingLine_;
    Label* status_;
    SymbolView* failureSign_;
    QWidget* statusRow_;
    Subscription modelObserver_;
    Subscription backupObserver_;
};

}  // namespace quellio
