/*
 * Copies a legacy database and its images into the current store folder, or reports why there was
 * nothing to do. The target database doubles as the mark of completion: `migrateIfNeeded` looks
 * for it before taking the lock and again under it, and publishes it as the last step. In between,
 * the database is backed up into a staging file and verified before the images are copied. Trouble
 * is reported by throwing, so no step runs after a failed one.
 */
#include "TovrelCore/Migration/LegacyTovrelMigration.h"

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StagedFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/StorageLayout.h"
#include "TovrelCore/Store/StoreLock.h"
#include "TovrelCore/Store/TovrelStoreError.h"
#include "TovrelCore/Store/TovrelStoreRecovery.h"

namespace quellio::LegacyTovrelMigration {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kBusyTimeout(2000);

/// Refuses a link.
PathKind inspectPathType(const fs::path& path) {
    const std::optional<PathKind> kind = inspectPath(path);
    // A missing path is a kind of its own, `absent`; an empty result means that the look itself
    // failed, which must not pass for absence.
    if (!kind) throw TovrelStoreError::openFailed(withSystemError("Cannot inspect " + path.filename().native()));
    if (kind == PathKind::symbolicLink) throw TovrelStoreError::symlinkNotAllowed(path);
    return *kind;
}

bool isPresent(const fs::path& path) {
    return inspectPathType(path) != PathKind::absent;
}

// False means that there is nothing to migrate, which includes a legacy path that is no directory.
// A database entry of the wrong type throws instead, so it is not mistaken for a missing one.
bool hasLegacyDatabase(const fs::path& legacyDirectory) {
    if (inspectPathType(legacyDirectory) != PathKind::directory) return false;
    rejectNonSystemSymlinkAncestors(legacyDirectory);
    const fs::path database = legacyDirectory / kLegacyDatabaseFilename;
    const PathKind kind = inspectPathType(database);
    if (kind == PathKind::absent) return false;
    if (kind != PathKind::regularFile) {
        throw TovrelStoreError::openFailed("Legacy database path is not a regular file: " + database.native());
    }
    // SQLite opens these side files by name next to the database, so a link there would lead it
    // elsewhere although the database itself is a regular file.
    for (const char* suffix : {"-wal", "-shm"}) rejectSymbolicLink(database.native() + suffix);
    return true;
}

// SQLite's backup reads through the source connection, so it includes committed changes that still
// sit in the write-ahead log; copying the database file alone would lose them.
void copyDatabaseWithOnlineBackup(const fs::path& legacyDatabase, const fs::path& staging) {
    if (const auto failure = createPrivateFile(staging)) {
        throw TovrelStoreError::cleanupFailed("Could not stage migrated database: " +
                                              systemErrorText(failure->errorNumber));
    }
    Database source(legacyDatabase, Database::Access::readOnly, "Could not open legacy Tovrel database: ");
    source.setBusyTimeout(kBusyTimeout);
    Database destination(staging, Database::Access::readWrite, "Could not open staged Quellio database: ");

    const std::optional<OnlineBackupFailure> failure = source.backUpInto(destination);
    if (!failure) return;
    if (!failure->started)
        throw TovrelStoreError::openFailed("Could not initialize SQLite backup: " + failure->message);
    throw TovrelStoreError::corruptedDatabase(text::concat("Legacy database backup failed (", failure->stepResult, "/",
                                                           failure->finishResult, "): ", failure->message));
}

// Through a staging name, because the next attempt takes every image that it finds in place for complete.
void copyImage(const fs::path& source, const fs::path& destination) {
    StagedFiles staged;
    const fs::path staging = staged.add(stagingPathIn(destination.parent_path()));
    copyRegularFileSecurely(source, staging);
    publishStagedFile(staging, destination, "Could not publish image");
}

// Counts only what this call copies: if an interrupted attempt placed 3 of 10 images, the next one
// returns 7.
std::size_t copyLegacyImages(const fs::path& legacyImages, const fs::path& targetImages) {
    const PathKind kind = inspectPathType(legacyImages);
    if (kind == PathKind::absent) return 0;
    if (kind != PathKind::directory) throw TovrelStoreError::openFailed("Legacy Images path is not a directory");
    createPrivateDirectory(targetImages);

    std::size_t copiedCount = 0;
    for (const fs::path& source : fs::directory_iterator(legacyImages)) {
        const std::string name = source.filename();
        // The name is tested first, since `inspectPathType` throws on a link: a link with an
        // unsuitable name is passed over, one with a valid image name ends the migration.
        if (!isValidImageFilename(name) || inspectPathType(source) != PathKind::regularFile) continue;
        if (isPresent(targetImages / name)) continue;
        copyImage(source, targetImages / name);
        ++copiedCount;
    }
    return copiedCount;
}

}  // namespace

LegacyMigrationOutcome migrateIfNeeded(const fs::path& legacyDirectory, const fs::path& targetDirectory) {
    using enum LegacyMigrationOutcome::Kind;
    const fs::path targetDatabase = targetDirectory / StorageLayout::kDatabaseFilename;
    rejectNonSystemSymlinkAncestors(targetDirectory);
    if (isPresent(targetDatabase)) return {skippedTargetExists};
    if (!hasLegacyDatabase(legacyDirectory)) return {skippedLegacyMissing};

    // Made only once there is something to migrate, and before the lock, which is taken on this
    // folder.
    createPrivateDirectory(targetDirectory);
    const StoreLock lock(targetDirectory);
    if (isPresent(targetDatabase)) return {skippedTargetExists};  // another instance was quicker

    StagedFiles staged;
    const fs::path staging =
        staged.addDatabase(targetDirectory / (".migrate-tovrel-" + Uuid::random().string() + ".sqlite"));
    copyDatabaseWithOnlineBackup(legacyDirectory / kLegacyDatabaseFilename, staging);
    if (!TovrelStoreRecovery::verifySQLiteIsolatedTempCopy(staging)) {
        throw TovrelStoreError::corruptedDatabase("Legacy Tovrel database failed integrity verification");
    }
    // Images go before the database: were it already in place, a failure here would leave images
    // behind for good, as the next call would stop at the target check.
    const std::size_t imageCount = copyLegacyImages(legacyDirectory / StorageLayout::kImagesFolder,
                                                    targetDirectory / StorageLayout::kImagesFolder);
    publishStagedFile(staging, targetDatabase, "Could not finalize migrated Quellio database");
    return {.kind = migrated, .copiedImageCount = imageCount};
}

}  // namespace quellio::LegacyTovrelMigration
