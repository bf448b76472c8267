#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Signal.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelServices/Backup/BackupFileService.h"
#include "TovrelUI/Settings/SettingsFilePanels.h"
#include "TovrelUI/Settings/SettingsWindowState.h"

class QWidget;

namespace quellio {

class AppModel;
class TovrelStore;

/// A backup file that waits for the person's next step: its passphrase, or the confirmation once it has been read.
struct PendingBackup {
    BackupInspection inspection;
    /// A plaintext backup, read and checked, with what it holds.
    std::optional<StagedBackup> staged{};

    const std::filesystem::path& file() const { return inspection.file; }
};

/// The state and the actions of the Backup tab, shared with its sheets and the settings window: exports, imports, and
/// encrypted backups handed over from outside. Every outcome ends in the status line or a sheet's error line, never in
/// an exception. Only the cipher runs off the main thread. Main thread only.
class SettingsBackupCoordinator {
public:
    static constexpr std::uint32_t kIterations = 600000;

    explicit SettingsBackupCoordinator(SettingsFilePanels panels = SettingsFilePanels::dialogs());
    ~SettingsBackupCoordinator();

    /// The window over which the panels open.
    void setPanelParent(QWidget* parent) { panelParent_ = parent; }

    // The state, which the views read after every change.
    const std::optional<PendingBackup>& pendingPlaintextImport() const { return pendingPlaintextImport_; }
    void clearPendingPlaintextImport();
    const std::optional<PendingBackup>& pendingEncryptedImport() const { return pendingEncryptedImport_; }
    /// Cancelling or closing the unlock sheet: the backup, its passphrase and its error go.
    void dismissEncryptedImport();
    bool showEncryptedExportSheet() const { return showEncryptedExportSheet_; }
    /// Opens the export sheet with empty fields.
    void beginEncryptedExport();
    /// Closing the export sheet empties its fields.
    void dismissEncryptedExport();
    const std::string& exportPassphrase() const { return exportPassphrase_; }
    void setExportPassphrase(std::string passphrase);
    const std::string& exportConfirmPassphrase() const { return exportConfirmPassphrase_; }
    void setExportConfirmPassphrase(std::string passphrase);
    const std::optional<std::string>& encryptedExportError() const { return encryptedExportError_; }
    const std::string& importPassphrase() const { return importPassphrase_; }
    void setImportPassphrase(std::string passphrase);
    const std::optional<std::string>& encryptedImportError() const { return encryptedImportError_; }
    bool isBusyWithBackup() const { return isBusyWithBackup_; }
    /// While a backup is being read: how much of it, from 0 to 1.
    const std::optional<double>& readingProgress() const { return readingProgress_; }
    const std::optional<std::string>& backupStatus() const { return backupStatus_; }
    /// Whether the status tells of a backup or an import that failed.
    bool backupStatusIsFailure() const { return backupStatusIsFailure_; }

    [[nodiscard]] Subscription observe(std::function<void()> onChange) const { return changed_.connect(onChange); }

    // The actions.
    void exportPlaintextBackup(const TovrelStore& store);
    void chooseEncryptedExportDestination(const TovrelStore& store);
    /// A plaintext backup is read and checked before the confirmation is asked for.
    void importBackup(const TovrelStore& store);
    void confirmPendingPlaintextImport(AppModel& model);
    void performEncryptedImport(AppModel& model);
    /// Whether a file handed over from outside may open the unlock sheet.
    static ExternalBackupOpenOutcome inspectExternalEncryptedBackup(const std::filesystem::path& file);
    void consumePendingExternalBackupIfNeeded(SettingsWindowState& windowState);

private:
    void setStatus(const std::string& status);
    void setFailure(const std::string& failure);
    /// Reads and checks the backup on a worker, showing how far it has come, then hands it to `done`.
    void read(const BackupInspection& backup, std::optional<std::string> passphrase, const TovrelStore& store,
              std::function<void(BackupFileService::Staging)> done);
    void changed() const { changed_.send(); }

    SettingsFilePanels panels_;
    QWidget* panelParent_ = nullptr;
    std::optional<PendingBackup> pendingPlaintextImport_;
    std::optional<PendingBackup> pendingEncryptedImport_;
    bool showEncryptedExportSheet_ = false;
    std::string exportPassphrase_;
    std::string exportConfirmPassphrase_;
    std::optional<std::string> encryptedExportError_;
    std::string importPassphrase_;
    std::optional<std::string> encryptedImportError_;
    bool isBusyWithBackup_ = false;
    std::optional<double> readingProgress_;
    std::optional<std::string> backupStatus_;
    bool backupStatusIsFailure_ = false;
    Signal<> changed_;
    /// Ends the work that is under way when the coordinator goes, before it reaches what has gone.
    TaskScope tasks_;
};

}  // namespace quellio
