/*
 * Carries backups from the store to files and back, and turns what is thrown on the way into text
 * for the user. An export makes the document, seals it if a passphrase is to protect it, and
 * replaces the target file through `writePrivateBackup`. An import takes three calls in order:
 * `inspectBackupFile` classifies the file, `readBackup` stages its content on a worker, and
 * `importStagedBackup` puts the staged history into the store. The background work hands its
 * result to a completion on the main thread, and a `TaskScope` decides whether anyone still waits
 * for it.
 */
#include "TovrelServices/Backup/BackupFileService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "TovrelCore/Backup/EncryptedBackupEnvelope.h"
#include "TovrelCore/Base/ByteSource.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Store/FailureReason.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/TovrelStoreError.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Files/UserFolders.h"
#include "TovrelServices/Files/SecureDirectoryFS.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Paste/ClipFileExporter.h"
#include "TovrelServices/Paste/DirectPasteService.h"

namespace quellio::BackupFileService {
namespace {

constexpr Logger kLog("backup");

// The bridge from exceptions to the optional text that a `Completion` takes: nothing means that
// the step ran to its end. Only what derives from `std::exception` is caught.
std::optional<std::string> failureOf(const std::function<void()>& step, const std::filesystem::path& folder = {}) {
    try {
        step();
        return std::nullopt;
    } catch (const std::exception& error) {
        return failureText(error, folder);
    }
}

/// Runs the cipher on a worker, and then `use` with its output on the main thread.
void runCipher(const TaskScope& scope, std::function<Bytes()> cipher, std::function<void(const Bytes&)> use,
               Completion completion) {
    // Carries either the output or the failure across threads, so that an exception of the cipher
    // is put into words on the worker.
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
            // After a failed cipher `use` is not run, so an export that could not be sealed does
            // not touch the target file. A failure of `use` itself reaches the same completion.
            completion(outcome.failure ? outcome.failure : failureOf([&] { use(outcome.output); }));
        });
}

/// The file, opened without following a link at its end.
FileDescriptor openBackupFile(const std::filesystem::path& file, std::uint64_t& size) {
    using enum FileAccessError::Kind;
    const std::string name = file.filename();
    // The name is checked by itself because it is looked up inside the opened folder below, where
    // it has to be a single entry.
    if (!SecureDirectoryFS::isSafeFileName(name)) throw FileAccessError(fileWriteNoPermission);
    const FileDescriptor folder =
        SecureDirectoryFS::openConfinedDirectory(userFolders::resolvingFolder(file).parent_path());

    // Looking before opening lets a missing file and a link or folder give different errors.
    const std::optional<PathKind> entry = inspectPath(folder.get(), name);
    if (entry == PathKind::absent) throw FileAccessError(fileReadNoSuchFile);
    if (entry != PathKind::regularFile) throw FileAccessError(fileWriteNoPermission);
    // The entry may have changed since it was inspected, so a link is refused again here.
    // `O_NONBLOCK` keeps the opening from hanging on a pipe that nobody writes to.
    FileDescriptor opened(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!opened || ::fstat(opened.get(), &status) != 0) throw FileAccessError(fileReadUnknown);
    // Asked of the open descriptor, this holds for the very file that will be read, whatever its
    // name now leads to.
    if (!S_ISREG(status.st_mode)) throw FileAccessError(fileWriteNoPermission);
    size = static_cast<std::uint64_t>(status.st_size);
    return opened;
}

/// Stops the reading once nobody waits for it any more, and tells how far it has come, about a hundred times.
class WatchedSource : public ByteSource {
public:
    // The source is held by reference and must outlive this object.
    WatchedSource(ByteSource& source, std::weak_ptr<void> token, std::function<void(std::uint64_t)> read)
        : source_(source), token_(std::move(token)), read_(std::move(read)) {}

    std::size_t read(char* buffer, std::size_t capacity) override {
        // Checked before each read, so at most one more buffer is read after the scope has ended.
        if (token_.expired()) throw std::runtime_error("The import was stopped.");
        const std::size_t count = source_.read(buffer, capacity);
        // Reports the running total, not the size of this piece.
        read_(done_ += count);
        return count;
    }

private:
    ByteSource& source_;
    std::weak_ptr<void> token_;
    std::function<void(std::uint64_t)> read_;
    std::uint64_t done_ = 0;
};

/// Hands the fraction to the main thread whenever it has grown by a percent.
std::function<void(double)> progressReporter(const TaskScope& scope, Progress progress) {
    // Shared, because each posted call holds on to the callback by itself and may run after the
    // reporter is gone.
    auto shared = std::make_shared<Progress>(std::move(progress));
    auto reported = std::make_shared<int>(-1);
    return [token = scope.token(), shared, reported](double fraction) {
        // Cut to whole percents: after 0.124 reported 12, 0.129 is still 12 and is dropped, and
        // 0.131 goes out as 13. Starting from -1 lets a fraction of 0 through.
        const int percent = static_cast<int>(fraction * 100);
        if (percent <= *reported) return;
        *reported = percent;
        // The token is tested when the call runs, since the scope can end while it waits in the
        // queue.
        postToMainThread([token, shared, fraction] {
            if (!token.expired() && *shared) (*shared)(fraction);
        });
    };
}

// Runs on the worker. What it throws, for a stopped reading too, is caught in `readBackup`.
StagedBackup stage(const BackupInspection& backup, const std::optional<std::string>& passphrase,
                   const std::filesystem::path& storeDirectory, const std::weak_ptr<void>& token,
                   const std::function<void(double)>& report) {
    // Measured anew as the file is opened again; the size from the inspection is not used.
    std::uint64_t size = 0;
    const FileDescriptor file = openBackupFile(backup.file, size);
    // An empty total counts as finished, which avoids dividing by zero.
    const auto fractionOf = [](std::uint64_t done, std::uint64_t total) {
        return total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    };
    if (backup.kind == BackupInspection::Kind::plaintext) {
        FileRangeSource document(file.get(), 0, size);
        WatchedSource watched(document, token, [&](std::uint64_t done) { report(fractionOf(done, size)); });
        return stageBackup(watched, storeDirectory);
    }
    // Reading it twice costs less than holding it: first the tag, so that nothing unauthenticated is acted on.
    const EncryptedBackupEnvelope::StreamedOpening envelope(file.get(), size, passphrase.value_or(""));
    // Progress is counted in plaintext bytes over two passes, each worth half. With a length of
    // 200, 100 bytes authenticated report 0.25, and 100 bytes staged report 0.75.
    const std::uint64_t length = envelope.plaintextLength();
    // Must come before `plaintext()` is read: a wrong tag throws here, before anything is staged.
    envelope.authenticate([&](std::uint64_t done) {
        if (token.expired()) throw std::runtime_error("The import was stopped.");
        report(fractionOf(done, length) / 2);
    });
    const std::unique_ptr<ByteSource> document = envelope.plaintext();
    WatchedSource watched(*document, token, [&](std::uint64_t done) { report(0.5 + fractionOf(done, length) / 2); });
    return stageBackup(watched, storeDirectory);
}

}  // namespace

// The special cases come first, each returning its own sentence; the rest is either passed on as
// worded or logged and translated.
std::string failureText(const std::exception& error, const std::filesystem::path& folder) {
    // The tag cannot tell a wrong passphrase from a file that lost its end: the envelope holds no length of its own.
    if (const auto* envelope = dynamic_cast<const EncryptedBackupError*>(&error);
        envelope && envelope->kind() == EncryptedBackupError::Kind::authenticationFailed) {
        return text::concat(error.what(), " A file that was cut short or damaged gives the same answer.");
    }
    // Whatever the file's name: its bytes are neither an envelope nor a whole JSON document.
    if (dynamic_cast<const JsonSyntaxError*>(&error)) {
        return "The file is not a Quellio backup: it is not encrypted, and it is not complete JSON.";
    }
    // A backup's own failures are worded for the person already; the store's and the system's are not.
    const auto* storeError = dynamic_cast<const TovrelStoreError*>(&error);
    // A store error is judged by its kind alone; any other exception counts as worded unless it is
    // a `std::system_error`.
    const bool isWordedAlready = storeError ? storeError->kind() == TovrelStoreError::Kind::invalidSnapshot
                                            : !dynamic_cast<const std::system_error*>(&error);
    if (isWordedAlready) return error.what();
    kLog.error("A backup failed: ", error.what());
    return folder.empty() ? failureReason(error) : failureReason(error, folder);
}

// Adds a full stop only where one is missing: "Disk full" and "Disk full." both become "Disk full.
// File: " and the path.
std::string withFile(std::string_view failure, const std::filesystem::path& file) {
    return text::concat(failure, failure.ends_with('.') ? "" : ".", " File: ", file.native());
}

bool hasEncryptedBackupExtension(const std::filesystem::path& file) {
    return std::ranges::count(kSupportedEncryptedBackupExtensions, lowercasedExtension(file.filename().native())) > 0;
}

// Goes from the cheapest test to the dearest: the name, then whether it opens as a regular file,
// then its first bytes. Unlike `openBackupFile`, it follows a link at the end of the path.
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
    // Has to precede the cast below, which would turn -1 into an enormous size.
    if (count < 0) return refusal + systemErrorText();
    // A file shorter than the magic would otherwise be compared with zeros at its end that it does
    // not contain.
    start.resize(static_cast<std::size_t>(count));
    // What is damaged further in is for the settings to say, which read all of it.
    if (EncryptedBackupEnvelope::isEncryptedBackup(start)) return std::nullopt;
    return refusal + "it is not an encrypted Quellio backup";
}

BackupInspection inspectBackupFile(const std::filesystem::path& file) {
    // Plaintext is the default kind, so a file that does not start like an envelope is taken for
    // JSON here, even an empty one; whether it really is shows when it is staged.
    BackupInspection inspection{.file = file};
    const FileDescriptor opened = openBackupFile(file, inspection.size);
    Bytes start(std::min<std::uint64_t>(inspection.size, EncryptedBackupEnvelope::kHeaderLength), '\0');
    try {
        // The buffer is no longer than the file was when opened, so a short file is no error. One
        // that shrinks before this read is, and is reported as unreadable.
        FileRangeSource header(opened.get(), 0, start.size());
        readExactly(header, start);
    } catch (const std::runtime_error&) {
        throw FileAccessError(FileAccessError::Kind::fileReadUnknown);
    }
    if (EncryptedBackupEnvelope::isEncryptedBackup(start)) {
        inspection.kind = BackupInspection::Kind::encrypted;
        // Called for its checks alone: it throws on a bad header, and the parsed result is not
        // kept.
        EncryptedBackupEnvelope::parseHeader(start, inspection.size);
    }
    return inspection;
}

void writePrivateBackup(std::string_view bytes, const std::filesystem::path& file) {
    // Only the folder is resolved through links; the last part of the path stays as given.
    SecureDirectoryFS::writeAtomicPrivateFile(bytes, userFolders::resolvingFolder(file), "quellio-backup");
}

void exportPlaintextBackup(const TovrelStore& store, const std::filesystem::path& file) {
    writePrivateBackup(store.exportBackupData(), file);
}

void exportPlaintextBackup(const TovrelStore& store, const std::filesystem::path& file, const TaskScope& scope,
                           Completion completion) {
    // `backupDataExport` is called here, on the caller's thread, and only the function it returns
    // runs on the worker, so the closure holds no reference to the store.
    runInBackground(
        scope,
        [document = store.backupDataExport(), file] {
            return failureOf([&] { writePrivateBackup(document(), file); });
        },
        std::move(completion));
}

void exportEncryptedBackup(const TovrelStore& store, const std::filesystem::path& file, std::string passphrase,
                           std::uint32_t iterations, const TaskScope& scope, Completion completion) {
    // The document is made on the worker too: a large history takes seconds to read and encode.
    auto seal = [document = store.backupDataExport(), passphrase = std::move(passphrase), iterations] {
        return EncryptedBackupEnvelope::encrypt(document(), passphrase, iterations);
    };
    // `runCipher` runs this on the main thread once the envelope is complete.
    auto write = [file](const Bytes& envelope) { writePrivateBackup(envelope, file); };
    runCipher(scope, std::move(seal), std::move(write), std::move(completion));
}

void readBackup(BackupInspection backup, std::optional<std::string> passphrase, const TovrelStore& store,
                const TaskScope& scope, Progress progress, std::function<void(Staging)> completion) {
    // Refused at once, so here the completion runs before `readBackup` returns and no worker is
    // started.
    if (backup.kind == BackupInspection::Kind::encrypted && (!passphrase || passphrase->empty())) {
        return completion(EncryptedBackupError(EncryptedBackupError::Kind::passphraseRequired).what());
    }
    // The store's directory is copied into the task, which therefore does not use the store
    // itself. The token lets the reading notice that the scope has ended.
    runInBackground(
        scope,
        [backup = std::move(backup), passphrase = std::move(passphrase), directory = store.baseDirectory(),
         token = scope.token(), report = progressReporter(scope, std::move(progress))]() mutable -> Staging {
            try {
                return stage(backup, passphrase, directory, token, report);
            } catch (const std::exception& error) {
                return failureText(error, directory);
            }
        },
        std::move(completion));
}

std::optional<std::string> importStagedBackup(const StagedBackup& backup, AppModel& model) {
    return failureOf(
        [&] {
            // The store goes first: if it throws, the exported files stay and the model is not
            // reloaded.
            model.store().importStagedBackup(backup);
            model.directPaste().fileExporter().purgeAllExports();
            model.reload();
            model.returnFreedMemoryOnceViewsFollow();
        },
        model.store().baseDirectory());
}

void importStagedBackup(const StagedBackup& backup, AppModel& model, Completion done) {
    // The directory is fetched now, so that the callback needs nothing from the model when it
    // runs.
    model.replaceHistory(
        backup, [done = std::move(done), directory = model.store().baseDirectory()](std::exception_ptr failure) {
            // Rethrowing inside `failureOf` gives the stored exception the same wording as in the
            // direct import. A null pointer means success.
            done(failure ? failureOf([&] { std::rethrow_exception(failure); }, directory) : std::nullopt);
        });
}

}  // namespace quellio::BackupFileService
