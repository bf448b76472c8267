#include "TovrelServices/Backup/BackupFileService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "TovrelCore/Backup/EncryptedBackupEnvelope.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Files/UserFolders.h"
#include "TovrelServices/Files/SecureDirectoryFS.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Paste/ClipFileExporter.h"
#include "TovrelServices/Paste/DirectPasteService.h"

namespace quellio::BackupFileService {
namespace {

std::optional<std::string> failureOf(const std::function<void()>& step) {
    try {
        step();
        return std::nullopt;
    } catch (const std::exception& error) {
        return error.what();
    }
}

/// Runs the cipher on a worker, and then `use` with its output on the main thread.
void runCipher(const TaskScope& scope, std::function<Bytes()> cipher, std::function<void(const Bytes&)> use,
               Completion completion) {
    struct Outcome {
        Bytes output;
        std::optional<std::string> failure;
    };
    runInBackground(
        scope,
        [cipher = std::move(cipher)] {
            Outcome outcome;
            outcome.failure = failureOf([&] { outcome.output = cipher(); });
            return outcome;
        },
        [use = std::move(use), completion = std::move(completion)](const Outcome& outcome) {
            completion(outcome.failure ? outcome.failure : failureOf([&] { use(outcome.output); }));
        });
}

void replaceHistory(AppModel& model, std::string_view document) {
    model.store().importBackupData(document);
    model.directPaste().fileExporter().purgeAllExports();
    model.reload();
}

}  // namespace

bool hasEncryptedBackupExtension(const std::filesystem::path& file) {
    return std::ranges::count(kSupportedEncryptedBackupExtensions, lowercasedExtension(file.filename().native())) > 0;
}

std::optional<std::string> refusalOfOpenedFile(const std::filesystem::path& file) {
    const std::string refusal = "Quellio cannot open " + text::withControlsEscaped(file.native()) + ": ";
    if (!hasEncryptedBackupExtension(file)) {
        return refusal + "only an encrypted backup (a ." + std::string(kEncryptedBackupExtension) +
               " file) can be opened";
    }
    const FileDescriptor opened(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!opened || ::fstat(opened.get(), &status) != 0) {
        return refusal + (errno == ENOENT ? "there is no such file" : systemErrorText());
    }
    if (!S_ISREG(status.st_mode)) return refusal + "it is not a file";
    std::string start(EncryptedBackupEnvelope::kMagic.size(), '\0');
    const ssize_t count = TEMP_FAILURE_RETRY(::read(opened.get(), start.data(), start.size()));
    if (count < 0) return refusal + systemErrorText();
    start.resize(static_cast<std::size_t>(count));
    // What is damaged further in is for the settings to say, which read all of it.
    if (EncryptedBackupEnvelope::isEncryptedBackup(start)) return std::nullopt;
    return refusal + "it is not an encrypted Quellio backup";
}

BackupInspection inspectBackupFile(const std::filesystem::path& file) {
    using enum FileAccessError::Kind;
    const std::string name = file.filename();
    if (!SecureDirectoryFS::isSafeFileName(name)) throw FileAccessError(fileWriteNoPermission);
    const FileDescriptor folder =
        SecureDirectoryFS::openConfinedDirectory(userFolders::resolvingFolder(file).parent_path());

    const std::optional<PathKind> entry = inspectPath(folder.get(), name);
    if (entry == PathKind::absent) throw FileAccessError(fileReadNoSuchFile);
    if (entry != PathKind::regularFile) throw FileAccessError(fileWriteNoPermission);
    std::optional<Bytes> bytes = SecureDirectoryFS::readRegularFile(folder, name);
    if (!bytes) throw FileAccessError(fileReadUnknown);

    const bool isEncrypted = EncryptedBackupEnvelope::isEncryptedBackup(*bytes);
    return {.kind = isEncrypted ? BackupInspection::Kind::encrypted : BackupInspection::Kind::plaintext,
            .bytes = std::move(*bytes)};
}

void writePrivateBackup(std::string_view bytes, const std::filesystem::path& file) {
    SecureDirectoryFS::writeAtomicPrivateFile(bytes, userFolders::resolvingFolder(file), "quellio-backup");
}

void exportPlaintextBackup(const TovrelStore& store, const std::filesystem::path& file) {
    writePrivateBackup(store.exportBackupData(), file);
}

void exportEncryptedBackup(const TovrelStore& store, const std::filesystem::path& file, std::string passphrase,
                           std::uint32_t iterations, const TaskScope& scope, Completion completion) {
    Bytes document;
    if (auto failure = failureOf([&] { document = store.exportBackupData(); })) return completion(std::move(failure));
    auto seal = [document = std::move(document), passphrase = std::move(passphrase), iterations] {
        return EncryptedBackupEnvelope::encrypt(document, passphrase, iterations);
    };
    auto write = [file](const Bytes& envelope) { writePrivateBackup(envelope, file); };
    runCipher(scope, std::move(seal), std::move(write), std::move(completion));
}

void importInspectedBackup(BackupInspection backup, AppModel& model, std::optional<std::string> passphrase,
                           const TaskScope& scope, Completion completion) {
    auto restore = [&model](const Bytes& document) { replaceHistory(model, document); };
    if (backup.kind == BackupInspection::Kind::plaintext) return completion(failureOf([&] { restore(backup.bytes); }));
    if (!passphrase || passphrase->empty()) {
        return completion(EncryptedBackupError(EncryptedBackupError::Kind::passphraseRequired).what());
    }
    auto open = [envelope = std::move(backup.bytes), passphrase = std::move(*passphrase)] {
        return EncryptedBackupEnvelope::decrypt(envelope, passphrase);
    };
    runCipher(scope, std::move(open), restore, std::move(completion));
}

}  // namespace quellio::BackupFileService
