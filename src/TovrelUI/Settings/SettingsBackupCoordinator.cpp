/*
 * Carries backups through export and import, and keeps the state that the views show. Actions
 * change the fields first and then call `changed()`, directly or through `setStatus` and
 * `setFailure`, so observers read a finished state. An import inspects the file and then waits: a
 * plaintext backup is already staged and needs a confirmation, while an encrypted one needs its
 * passphrase before it can be read. `isBusyWithBackup_` holds back other imports during reading
 * and replacing, and tokens from `tasks_` keep late callbacks from touching a coordinator that has
 * gone.
 */
#include "TovrelUI/Settings/SettingsBackupCoordinator.h"

#include <openssl/crypto.h>

#include "TovrelCore/Backup/EncryptedBackupPassphraseValidator.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelServices/Backup/BackupFileService.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Settings/SettingsForm.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

constexpr Logger kLog("backup");

std::string fileName(const fs::path& file) {
    return file.filename().string();
}

/// Overwrites the passphrase before it goes, so that it does not linger in freed memory.
void wipe(std::string& passphrase) {
    // A plain `memset` just before the memory is released may be optimized away; `OPENSSL_cleanse`
    // is made not to be.
    if (!passphrase.empty()) OPENSSL_cleanse(passphrase.data(), passphrase.size());
    passphrase.clear();
}

QString encryptedFilter() {
    return settingsText("Encrypted backups (*." + std::string(BackupFileService::kEncryptedBackupExtension) + ")");
}

// One filter covers both encrypted extensions and JSON, so the import panel can list every kind at
// once; Qt separates the patterns within the parentheses by spaces.
QString backupFilesFilter() {
    return settingsText(text::concat("Backups (*.", BackupFileService::kEncryptedBackupExtension, " *.",
                                     BackupFileService::kLegacyEncryptedBackupExtension, " *.json)"));
}

QString jsonFilter() {
    return settingsText("JSON backups (*.json)");
}

}  // namespace

SettingsBackupCoordinator::SettingsBackupCoordinator(SettingsFilePanels panels) : panels_(std::move(panels)) {}

SettingsBackupCoordinator::~SettingsBackupCoordinator() {
    wipe(exportPassphrase_);
    wipe(exportConfirmPassphrase_);
    wipe(importPassphrase_);
}

void SettingsBackupCoordinator::clearPendingPlaintextImport() {
    pendingPlaintextImport_.reset();
    changed();
}

void SettingsBackupCoordinator::dismissEncryptedImport() {
    // The callbacks of `performEncryptedImport` also read `pendingEncryptedImport_` when they
    // finish, so it must not be emptied under them.
    if (isBusyWithBackup_ && pendingEncryptedImport_) return;  // the sheet stays while it works
    pendingEncryptedImport_.reset();
    wipe(importPassphrase_);
    encryptedImportError_.reset();
    changed();
}

void SettingsBackupCoordinator::beginEncryptedExport() {
    wipe(exportPassphrase_);
    wipe(exportConfirmPassphrase_);
    encryptedExportError_.reset();
    showEncryptedExportSheet_ = true;
    changed();
}

void SettingsBackupCoordinator::dismissEncryptedExport() {
    showEncryptedExportSheet_ = false;
    wipe(exportPassphrase_);
    wipe(exportConfirmPassphrase_);
    encryptedExportError_.reset();
    changed();
}

void SettingsBackupCoordinator::setExportPassphrase(std::string passphrase) {
    // Wiped before the assignment, because moving a new string in may release the old buffer with
    // its characters still there.
    wipe(exportPassphrase_);
    exportPassphrase_ = std::move(passphrase);
    changed();
}

void SettingsBackupCoordinator::setExportConfirmPassphrase(std::string passphrase) {
    wipe(exportConfirmPassphrase_);
    exportConfirmPassphrase_ = std::move(passphrase);
    changed();
}

void SettingsBackupCoordinator::setImportPassphrase(std::string passphrase) {
    wipe(importPassphrase_);
    importPassphrase_ = std::move(passphrase);
    changed();
}

// A file's name may hold a line break, which would make the status read as two lines.
void SettingsBackupCoordinator::setStatus(const std::string& status) {
    backupStatus_ = text::withControlsEscaped(status);
    backupStatusIsFailure_ = false;
    changed();
}

void SettingsBackupCoordinator::setFailure(const std::string& failure) {
    kLog.error(failure);
    backupStatus_ = text::withControlsEscaped(failure);
    backupStatusIsFailure_ = true;
    changed();
}

void SettingsBackupCoordinator::exportPlaintextBackup(const TovrelStore& store) {
    const FilePanelRequest request{.title = TovrelL10n::settingsExportJSON(),
                                   .proposedName = "Quellio-Backup.json",
                                   .nameFilters = {jsonFilter()}};
    // The token is taken as the panel opens and checked before `this` is used, as the panel may
    // answer after the coordinator has gone. `store` is held by reference and has to last until
    // then.
    panels_.save(panelParent_, request, [this, &store, token = tasks_.token()](std::optional<fs::path> file) {
        if (!file || token.expired()) return;
        // Made and written on a worker. The controls stay enabled meanwhile, so that the keyboard stays on the one
        // it was on.
        BackupFileService::exportPlaintextBackup(
            store, *file, tasks_, [this, file = *file](std::optional<std::string> failure) {
                if (failure) return setFailure("Export failed: " + BackupFileService::withFile(*failure, file));
                setStatus("Exported JSON backup to " + fileName(file));
            });
    });
}

void SettingsBackupCoordinator::chooseEncryptedExportDestination(const TovrelStore& store) {
    const auto validation =
        EncryptedBackupPassphraseValidator::validateExport(exportPassphrase_, exportConfirmPassphrase_);
    // Checked before the panel opens, so that a passphrase that does not pass is reported in the
    // sheet and no destination is asked for.
    if (!validation.isValid) {
        encryptedExportError_ = validation.message;
        return changed();
    }
    const FilePanelRequest request{
        .title = TovrelL10n::settingsExportEncrypted(),
        .proposedName =
            QString::fromUtf8(text::concat("Quellio-Backup.", BackupFileService::kEncryptedBackupExtension).c_str()),
        .nameFilters = {encryptedFilter()}};
    panels_.save(panelParent_, request, [this, &store, token = tasks_.token()](std::optional<fs::path> file) {
        // A cancelled panel leaves the sheet open with what was typed.
        if (!file || token.expired()) return;
        // Copied out before both fields are wiped, since the export still needs it. The sheet
        // closes here, so a later failure shows in the status line, and another try starts with
        // empty fields.
        std::string passphrase = exportPassphrase_;
        wipe(exportPassphrase_);
        wipe(exportConfirmPassphrase_);
        encryptedExportError_.reset();
        showEncryptedExportSheet_ = false;
        // Set before `setStatus`, whose notification makes the views read this flag along with the
        // closed sheet.
        isBusyWithBackup_ = true;
        setStatus("Encrypting backup…");
        BackupFileService::exportEncryptedBackup(
            store, *file, std::move(passphrase), kIterations, tasks_,
            [this, file = *file](std::optional<std::string> failure) {
                // Cleared ahead of both outcomes, as each of them notifies the views.
                isBusyWithBackup_ = false;
                if (failure) {
                    return setFailure("Encrypted export failed: " + BackupFileService::withFile(*failure, file));
                }
                setStatus("Exported encrypted backup to " + fileName(file));
            });
    });
}

void SettingsBackupCoordinator::importBackup(const TovrelStore& store) {
    const FilePanelRequest request{.title = TovrelL10n::settingsImportBackup(),
                                   .nameFilters = {backupFilesFilter(), encryptedFilter(), jsonFilter()}};
    panels_.open(panelParent_, request, [this, &store, token = tasks_.token()](std::optional<fs::path> file) {
        // Busy is checked here, not when the panel opens, because other work may have begun while
        // the person was choosing.
        if (!file || token.expired() || isBusyWithBackup_) return;
        BackupInspection inspection;
        try {
            inspection = BackupFileService::inspectBackupFile(*file);
        } catch (const std::exception& error) {
            return setFailure("Import failed: " +
                              BackupFileService::withFile(BackupFileService::failureText(error), *file));
        }
        // What the bytes are decides, not the file's name.
        if (inspection.kind == BackupInspection::Kind::encrypted) {
            // Another file starts with an empty passphrase and no error, so nothing left from an
            // earlier one is applied to it.
            wipe(importPassphrase_);
            encryptedImportError_.reset();
            pendingEncryptedImport_ = PendingBackup{std::move(inspection)};
            return changed();
        }
        // The confirmation can then say what the file holds, and the import itself only has to swap the tables.
        backupStatus_.reset();
        // The inspection is captured by copy, because the local one is gone by the time the worker
        // answers. There is no passphrase to pass for plaintext.
        read(inspection, std::nullopt, store, [this, inspection](BackupFileService::Staging staging) {
            if (auto* failure = std::get_if<std::string>(&staging)) {
                return setFailure("Import failed: " + BackupFileService::withFile(*failure, inspection.file));
            }
            // Cleared a second time, since a status may have been set during the reading, for
            // example by a plaintext export that finished.
            backupStatus_.reset();
            pendingPlaintextImport_ = PendingBackup{inspection, std::get<StagedBackup>(std::move(staging))};
            changed();
        });
    });
}

void SettingsBackupCoordinator::read(const BackupInspection& backup, std::optional<std::string> passphrase,
                                     const TovrelStore& store, std::function<void(BackupFileService::Staging)> done) {
    // Busy and a progress of 0 are published together before the work starts, so the views show
    // the reading from its beginning.
    isBusyWithBackup_ = true;
    readingProgress_ = 0;
    changed();
    BackupFileService::readBackup(
        backup, std::move(passphrase), store, tasks_,
        [this](double fraction) {
            readingProgress_ = fraction;
            changed();
        },
        [this, done = std::move(done)](BackupFileService::Staging staging) {
            // The flag and the progress are cleared before `done` runs, so that `done` can raise
            // the flag again for a next step, as the encrypted import does. No notification is
            // sent here: `done` has to end in one.
            isBusyWithBackup_ = false;
            readingProgress_.reset();
            done(std::move(staging));
        });
}

void SettingsBackupCoordinator::confirmPendingPlaintextImport(AppModel& model) {
    if (!pendingPlaintextImport_ || !pendingPlaintextImport_->staged) return;
    PendingBackup pending = std::move(*pendingPlaintextImport_);
    // A moved-from optional still holds a value, so it is reset explicitly. That ends the
    // confirmation at once, and a second call returns at the check above.
    pendingPlaintextImport_.reset();
    // The history is replaced on a worker, and nothing else may start meanwhile.
    isBusyWithBackup_ = true;
    changed();
    BackupFileService::importStagedBackup(
        *pending.staged, model,
        [this, token = tasks_.token(), file = pending.file()](std::optional<std::string> failure) {
            // The import is started without `tasks_`, so the callback itself has to find out
            // whether the coordinator is still there. The file was copied into it because
            // `pending` ends with this function.
            if (token.expired()) return;
            isBusyWithBackup_ = false;
            if (failure) return setFailure("Import failed: " + BackupFileService::withFile(*failure, file));
            setStatus("Imported backup from " + fileName(file));
        });
}

void SettingsBackupCoordinator::performEncryptedImport(AppModel& model) {
    if (!pendingEncryptedImport_ || importPassphrase_.empty() || isBusyWithBackup_) return;
    std::string passphrase = importPassphrase_;
    encryptedImportError_.reset();
    // Shared by both ways to end: a backup that could not be read and the result of the import. It
    // expects `pendingEncryptedImport_` to be set still, which holds because dismissing and
    // replacing it are refused while busy.
    const auto finish = [this, token = tasks_.token()](std::optional<std::string> failure) {
        if (token.expired()) return;
        isBusyWithBackup_ = false;
        if (failure) {
            kLog.notice("Encrypted backup import failed: ",
                        BackupFileService::withFile(*failure, pendingEncryptedImport_->file()));
            // The sheet stays for another try.
            encryptedImportError_ = *failure;
            return changed();
        }
        kLog.info("Imported an encrypted backup");
        // The name is taken before the reset, which destroys the path it comes from.
        const std::string name = fileName(pendingEncryptedImport_->file());
        pendingEncryptedImport_.reset();
        encryptedImportError_.reset();
        setStatus("Imported encrypted backup from " + name);
    };
    read(pendingEncryptedImport_->inspection, std::move(passphrase), model.store(),
         [this, &model, finish](BackupFileService::Staging staging) {
             // Wiped whether or not the reading worked, so after a wrong passphrase the sheet
             // stays with an empty field.
             wipe(importPassphrase_);
             auto* staged = std::get_if<StagedBackup>(&staging);
             if (!staged) return finish(std::get<std::string>(staging));
             // `read` has just cleared the flag. It is raised again before control returns to the
             // event loop, so no other import can slip in between reading and replacing.
             isBusyWithBackup_ = true;
             changed();
             BackupFileService::importStagedBackup(*staged, model, finish);
         });
}

// Changes no state and reports through its result. The extension is checked before the file is
// opened, and the contents after that: a plaintext backup renamed to the encrypted extension is
// still rejected.
ExternalBackupOpenOutcome SettingsBackupCoordinator::inspectExternalEncryptedBackup(const fs::path& file) {
    if (!BackupFileService::hasEncryptedBackupExtension(file)) {
        return externalBackupOpen::Rejected{text::concat("Import failed: ", fileName(file), " is not a .",
                                                         BackupFileService::kEncryptedBackupExtension, " file.")};
    }
    BackupInspection inspection;
    try {
        inspection = BackupFileService::inspectBackupFile(file);
    } catch (const std::exception& error) {
        return externalBackupOpen::Rejected{"Import failed: " +
                                            BackupFileService::withFile(BackupFileService::failureText(error), file)};
    }
    if (inspection.kind == BackupInspection::Kind::plaintext) {
        return externalBackupOpen::Rejected{"Import failed: " + fileName(file) +
                                            " is not a valid encrypted Quellio backup."};
    }
    return externalBackupOpen::ReadyEncrypted{file, inspection.size};
}

void SettingsBackupCoordinator::consumePendingExternalBackupIfNeeded(SettingsWindowState& windowState) {
    const std::optional<ExternalBackupOpenRequest> request = windowState.pendingExternalBackupRequest();
    if (!request) return;
    // Taken before anything else, so that each request is acted on once.
    windowState.setPendingExternalBackupRequest(std::nullopt);
    // A request that arrives while busy is not queued: it has already been taken, so it ends as
    // this failure and the file has to be opened again.
    if (isBusyWithBackup_) return setFailure("Finish the current backup operation before importing another file.");
    ExternalBackupOpenOutcome outcome = inspectExternalEncryptedBackup(request->file);
    if (auto* rejected = std::get_if<externalBackupOpen::Rejected>(&outcome)) return setFailure(rejected->message);
    auto& ready = std::get<externalBackupOpen::ReadyEncrypted>(outcome);
    // An accepted file replaces whatever was waiting, so a plaintext confirmation and an unlock
    // sheet do not stand side by side.
    pendingPlaintextImport_.reset();
    wipe(importPassphrase_);
    encryptedImportError_.reset();
    // `staged` stays empty, because the contents can be read once the passphrase is entered.
    pendingEncryptedImport_ =
        PendingBackup{{.kind = BackupInspection::Kind::encrypted, .file = ready.file, .size = ready.size}};
    changed();
}

}  // namespace quellio
