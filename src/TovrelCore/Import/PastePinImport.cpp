/*
 * Runs one import from path checks to report, and translates failures for the command line.
 * `importPins` reads the whole source into memory, writes the backup and only then merges, so an
 * error in an earlier step leaves the store unmerged. Errors travel as exceptions;
 * `classifyCLIError` turns them into an exit code, a category and a fixed message.
 */
#include <sys/stat.h>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Import/PastePinboardImporter.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/TovrelStore.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using enum PasteImportError::Kind;

// Keeps an import error as it is, so that `backupAlreadyExists` does not turn into a general
// `backupFailed`. Any other exception, one from the store's export included, becomes
// `backupFailed` with its text as the detail.
PasteImportError backupFailure(const std::exception& error) {
    if (const auto* known = dynamic_cast<const PasteImportError*>(&error)) return *known;
    return PasteImportError(backupFailed, error.what());
}

void writeNewBackupFile(const fs::path& backup, std::string_view bytes) {
    const std::optional<FileWriteFailure> failure = createPrivateFile(backup, bytes);
    if (!failure) return;
    // `EEXIST` means an occupied target only in the create step; from another step it is reported
    // as a general backup failure. `ELOOP` is taken as a link whatever the step.
    if (failure->step == FileWriteFailure::Step::create && failure->errorNumber == EEXIST) {
        throw PasteImportError(backupAlreadyExists);
    }
    if (failure->errorNumber == ELOOP) throw PasteImportError(symlinkNotAllowed);
    throw PasteImportError(backupFailed, systemErrorText(failure->errorNumber));
}

}  // namespace

std::optional<PasteImportExitCode> pasteImportExitCodeFromRawValue(std::int32_t value) {
    using enum PasteImportExitCode;
    // The list is explicit because a cast would accept any number: 3 gives `databaseNotFound`,
    // while 1 gives nothing. A new exit code must be added here as well.
    for (const PasteImportExitCode code : {success, invalidUsage, databaseNotFound, symlinkRefused, backupFailed,
                                           storeLocked, sourceDatabaseFailed, storeMergeFailed}) {
        if (static_cast<std::int32_t>(code) == value) return code;
    }
    return std::nullopt;
}

std::string PastePinImportReport::summaryLine() const {
    std::vector<std::string> reasons;
    // The map is sorted by key, so equal reports print the same line, for example
    // "decompression_failed=2,missing_external_blob=1".
    for (const auto& [reason, count] : skipReasons) reasons.push_back(text::concat(reason, "=", count));
    return text::concat("pinboards_found=", pinboardsFound, " pinboards_added=", pinboardsAdded,
                        " pinboards_existing=", pinboardsExisting, " items_found=", itemsFound,
                        " items_imported=", itemsImported, " items_already_present=", itemsAlreadyPresent,
                        " items_skipped=", itemsSkipped,
                        " skip_reasons=", reasons.empty() ? std::string("none") : text::joined(reasons, ","),
                        " backup_written=", backupWritten ? "true" : "false");
}

std::string PasteImportCLIDiagnostic::formattedLine() const {
    return text::concat("Paste pin import failed (code=", static_cast<std::int32_t>(exitCode), " category=", category,
                        "): ", message);
}

namespace PastePinboardImporter {

void rejectNonSystemSymlinkAncestors(const fs::path& path) {
    try {
        // The qualified name is needed: without it this function would call itself. Any
        // `TovrelStoreError` from the check is reported as a refused link.
        quellio::rejectNonSystemSymlinkAncestors(path);
    } catch (const TovrelStoreError&) {
        throw PasteImportError(symlinkNotAllowed);
    }
}

void writePreImportBackup(const TovrelStore& store, const fs::path& backup) {
    rejectNonSystemSymlinkAncestors(backup);
    try {
        const fs::path folder = backup.parent_path();
        if (inspectPath(folder) == PathKind::absent) createPrivateDirectory(folder);
        // The export is evaluated before the file is created, so a failing export leaves no backup
        // file behind.
        writeNewBackupFile(backup, store.exportBackupData());
    } catch (const std::exception& error) {
        throw backupFailure(error);
    }
}

PastePinImportReport importPins(const fs::path& source, TovrelStore& store, const fs::path& backup,
                                const ImageDecoder& decodeImage) {
    rejectNonSystemSymlinkAncestors(source);
    if (struct stat status{}; ::stat(source.c_str(), &status) != 0) throw PasteImportError(databaseNotFound);
    // Reading comes before the backup, so an unreadable source ends the run without leaving a
    // backup file that would block the next attempt at the same path.
    ExtractedData data = readPinboardsAndItems(source, decodeImage);
    writePreImportBackup(store, backup);
    const TovrelStore::PinboardMergeCounts counts =
        store.mergeImportedPinboards(data.pinboards, data.items, data.imageAssets);
    // Reached only when both backup and merge have returned, which is why `backupWritten` can be a
    // constant here.
    return {.pinboardsFound = data.pinboards.size(),
            .pinboardsAdded = counts.pinboardsAdded,
            .pinboardsExisting = counts.pinboardsExisting,
            .itemsFound = data.itemsFound,
            .itemsImported = counts.itemsImported,
            .itemsAlreadyPresent = counts.itemsAlreadyPresent,
            .itemsSkipped = data.itemsSkipped,
            .skipReasons = std::move(data.skipReasons),
            .backupWritten = true};
}

// The case labels are error kinds. Exit codes that share a name with a kind, such as
// `backupFailed`, are therefore written out in full, and only the others are brought in by the
// using declaration.
PasteImportCLIDiagnostic classifyCLIError(const std::exception& error) {
    using PasteImportExitCode::sourceDatabaseFailed, PasteImportExitCode::symlinkRefused,
        PasteImportExitCode::storeMergeFailed;
    if (const auto* importError = dynamic_cast<const PasteImportError*>(&error)) {
        switch (importError->kind()) {
            case openFailed:
                return {sourceDatabaseFailed, "source_open_failed", "Could not open source pin database read-only."};
            case queryFailed:
                return {sourceDatabaseFailed, "source_query_failed",
                        "Source database schema or query could not be read."};
            case backupFailed:
                return {PasteImportExitCode::backupFailed, "backup_failed",
                        "Pre-import Quellio backup failed; store was not modified."};
            case databaseNotFound:
                return {PasteImportExitCode::databaseNotFound, "source_not_found",
                        "Source pin database was not found."};
            case backupAlreadyExists:
                // Shares its exit code with a failed write; only the category tells the two apart.
                return {PasteImportExitCode::backupFailed, "backup_exists",
                        "Pre-import backup path already exists; refusing to overwrite."};
            case symlinkNotAllowed: break;
        }
        return {symlinkRefused, "symlink_refused", "Symbolic link rejected in source, store, or backup path."};
    }
    if (const auto* storeError = dynamic_cast<const TovrelStoreError*>(&error)) {
        switch (storeError->kind()) {
            case TovrelStoreError::Kind::symlinkNotAllowed:
                return {symlinkRefused, "symlink_refused", "Symbolic link rejected in Quellio storage path."};
            case TovrelStoreError::Kind::storeLocked:
                return {PasteImportExitCode::storeLocked, "store_locked",
                        "Quellio store is locked by a running Quellio instance; quit Quellio and retry."};
            // Covers the remaining store errors, so a new kind ends up here unless it gets its own
            // case.
            default:
                return {storeMergeFailed, "store_merge_failed",
                        "Quellio store backup or merge failed; no partial rows were committed."};
        }
    }
    // Exceptions of other types share the exit code of a failed merge and differ by category.
    return {storeMergeFailed, "unexpected_error", "Import failed with an unexpected error."};
}

}  // namespace PastePinboardImporter

}  // namespace quellio
