/*
 * Finds the newest backup that passes verification, and sets the live database aside, with or
 * without putting a backup in its place. Both the scan and the restore judge a file by a throwaway
 * copy in the store's folder, on which the SQLite checks run. The scan, the quarantine and the
 * restore take the store's lock themselves, while the removal of leftover copies relies on its
 * caller to hold it.
 */
#include "TovrelCore/Store/TovrelStoreRecovery.h"

#include <unistd.h>

#include <cmath>
#include <ctime>
#include <fstream>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/Quarantine.h"
#include "TovrelCore/Store/StagedFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/StorageLayout.h"
#include "TovrelCore/Store/StoreLock.h"
#include "TovrelCore/Store/StoreSchema.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio::TovrelStoreRecovery {
namespace {

using namespace std::string_view_literals;

// The `sv` suffix keeps the closing zero byte, which belongs to the header: the view is 16 bytes
// long, where a conversion from a plain C string would stop at 15.
constexpr std::string_view kSQLiteMagicHeader = "SQLite format 3\0"sv;

// A file that is missing, unreadable or shorter than 16 bytes fails the read and so counts as no
// database.
bool hasSQLiteMagicHeader(const std::filesystem::path& file) {
    std::string header(kSQLiteMagicHeader.size(), ' ');
    std::ifstream input(file, std::ios::binary);
    return input.read(header.data(), std::ssize(header)) && header == kSQLiteMagicHeader;
}

// Opening a database may write to it, and the candidate may be the last good copy there is. The copy, as large as the
// history, stays in the store's private folder; what a crash leaves of it goes when the store next opens.
bool verifySQLiteFileOnIsolatedCopy(const std::filesystem::path& candidate,
                                    const std::filesystem::path& baseDirectory) {
    try {
        // The prefix is what `removeLeftoverVerificationCopies` looks for, and the random part
        // keeps two verifications from sharing a folder.
        const auto folder =
            baseDirectory / (std::string(StorageLayout::kVerificationFolderPrefix) + Uuid::random().string());
        createNewPrivateDirectory(folder);
        StagedFiles staged;
        const std::filesystem::path copy = staged.add(folder) / "candidate.sqlite";
        copyRegularFileSecurely(candidate, copy);
        return verifySQLiteIsolatedTempCopy(copy);
    } catch (const std::runtime_error&) {
        // A copy that could not be made counts like a candidate that failed its checks, so a scan
        // goes on to the next older file.
        return false;
    }
}

}  // namespace

BackupScanResult scanVerifiedSQLiteBackups(const std::filesystem::path& baseDirectory) {
    const std::filesystem::path folder = baseDirectory / StorageLayout::kBackupsFolder;
    std::optional<StoreLock> lock;  // so that no opening store takes the copies for a crash's leftovers
    try {
        lock.emplace(baseDirectory);
        rejectNonSystemSymlinkAncestors(folder);
    } catch (const TovrelStoreError& error) {
        // A lock that cannot be had, or a refused symbolic link, becomes a result here instead of
        // an exception.
        return BackupScanFailed{error.what()};
    }
    const std::optional<PathKind> kind = inspectPath(folder);
    if (!kind) return BackupScanFailed{withSystemError("Could not access Backups directory")};
    // A folder that was never made is an ordinary state, not a failed scan.
    if (kind == PathKind::absent) return NoBackupFound{};

    std::optional<std::vector<ListedFile>> candidates = listRegularFiles(folder);
    if (!candidates) return BackupScanFailed{withSystemError("Could not read Backups directory")};
    sortNewestFirst(*candidates);
    for (const ListedFile& candidate : *candidates) {
        const std::filesystem::path file = folder / candidate.name;
        // The header test reads 16 bytes and comes first, so that a stray file is not copied
        // whole. The first file to pass ends the scan: if the newest of three is damaged and the
        // second is sound, the third is never looked at.
        if (hasSQLiteMagicHeader(file) && verifySQLiteFileOnIsolatedCopy(file, baseDirectory)) {
            return VerifiedSQLiteBackup{
                .url = file, .modifiedAt = candidate.modifiedAt, .byteCount = candidate.byteCount};
        }
    }
    return NoBackupFound{};
}

// A failed scan and an empty one both come back as no value; call `scanVerifiedSQLiteBackups`
// where the reason matters.
std::optional<VerifiedSQLiteBackup> findLatestVerifiedSQLiteBackup(const std::filesystem::path& baseDirectory) {
    const BackupScanResult result = scanVerifiedSQLiteBackups(baseDirectory);
    const auto* backup = std::get_if<VerifiedSQLiteBackup>(&result);
    return backup ? std::optional(*backup) : std::nullopt;
}

std::filesystem::path quarantineDatabaseFiles(const std::filesystem::path& baseDirectory, Date timestamp) {
    const StoreLock lock(baseDirectory);
    return quarantineUnderHeldLock(baseDirectory, timestamp);
}

std::filesystem::path quarantineAndRestoreBackup(const VerifiedSQLiteBackup& backup,
                                                 const std::filesystem::path& baseDirectory, Date timestamp) {
    rejectNonSystemSymlinkAncestors(baseDirectory);
    rejectNonSystemSymlinkAncestors(backup.url);
    const std::filesystem::path liveDatabase = baseDirectory / StorageLayout::kDatabaseFilename;
    // Compares the paths as text after folding "." and "..", so "store/Backups/../x" equals
    // "store/x", without touching the disk.
    if (backup.url.lexically_normal() == liveDatabase.lexically_normal()) {
        throw TovrelStoreError::invalidSnapshot("Cannot restore live database onto itself");
    }

    const StoreLock lock(baseDirectory);
    StagedFiles staged;
    const std::filesystem::path staging =
        staged.add(baseDirectory / (".restore-" + Uuid::random().string() + ".sqlite"));
    // The check and the installation both work from this staged copy, so a change to the backup
    // file after this point cannot slip in unverified.
    copyRegularFileSecurely(backup.url, staging);
    if (!verifySQLiteFileOnIsolatedCopy(staging, baseDirectory)) {
        throw TovrelStoreError::corruptedDatabase("Selected backup failed integrity verification");
    }
    // The live files are moved only once the staged copy has passed; a bad backup throws above and
    // leaves them where they were.
    std::filesystem::path quarantine = quarantineUnderHeldLock(baseDirectory, timestamp);
    publishStagedFile(staging, liveDatabase, "Could not install restored database");
    return quarantine;
}

// A scan or restore holds the same lock while its copies exist, so under that lock a folder with
// the prefix can only be a leftover. Failures to inspect or remove an entry are ignored.
void removeLeftoverVerificationCopies(const std::filesystem::path& baseDirectory) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(baseDirectory, error)) {
        const bool isLeftover = entry.path().filename().native().starts_with(StorageLayout::kVerificationFolderPrefix);
        // `is_directory` follows symbolic links, so a link to a folder has to be ruled out
        // separately.
        if (isLeftover && entry.is_directory(error) && !entry.is_symlink(error)) {
            std::filesystem::remove_all(entry.path(), error);
        }
    }
}

bool verifySQLiteIsolatedTempCopy(const std::filesystem::path& copy) {
    if (!hasSQLiteMagicHeader(copy)) return false;
    try {
        Database database(copy, Database::Access::readWrite);
        // These two calls can object only by throwing, which the catch below turns into false; the
        // column check answers by its return value.
        StoreSchema::runLaunchQuickCheck(database);
        StoreSchema::rejectNewerVersion(database);
        return StoreSchema::hasRequiredColumns(database);
    } catch (const TovrelStoreError&) {
        return false;
    }
}

std::string utcFilenameTimestamp(Date date) {
    // Rounds down rather than towards zero, which matters before 1970: -0.5 becomes -1 and gives
    // "19691231-235959", where a bare cast would give "19700101-000000".
    const auto seconds = static_cast<std::time_t>(std::floor(date.secondsSince1970));
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char formatted[32];
    return {formatted, std::strftime(formatted, sizeof formatted, "%Y%m%d-%H%M%S", &parts)};
}

}  // namespace quellio::TovrelStoreRecovery
