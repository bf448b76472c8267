#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "TovrelCore/Base/Date.h"

namespace quellio {

/// A file in the Backups folder of which a private copy passed verification.
struct VerifiedSQLiteBackup {
    std::filesystem::path url{};
    Date modifiedAt{};
    std::int64_t byteCount = 0;

    bool operator==(const VerifiedSQLiteBackup&) const = default;
};

struct BackupScanFailed {
    std::string reason{};

    bool operator==(const BackupScanFailed&) const = default;
};

struct NoBackupFound {
    bool operator==(const NoBackupFound&) const = default;
};

using BackupScanResult = std::variant<NoBackupFound, VerifiedSQLiteBackup, BackupScanFailed>;

/// What the launch does when the store's opening fails with `corruptedDatabase`. No store may be open on the folder.
namespace TovrelStoreRecovery {

/// The newest backup that passes verification, under the store's lock. Never throws, and opens only copies as
/// databases, made in the store's folder.
BackupScanResult scanVerifiedSQLiteBackups(const std::filesystem::path& baseDirectory);
std::optional<VerifiedSQLiteBackup> findLatestVerifiedSQLiteBackup(const std::filesystem::path& baseDirectory);

/// Moves the database files, untouched, into a new quarantine folder together with links to the images, and returns
/// that folder. The next opening starts an empty database.
std::filesystem::path quarantineDatabaseFiles(const std::filesystem::path& baseDirectory, Date timestamp);
/// The same, and then installs a copy of the backup as the database.
std::filesystem::path quarantineAndRestoreBackup(const VerifiedSQLiteBackup& backup,
                                                 const std::filesystem::path& baseDirectory, Date timestamp);

/// Removes the copies that a verification in the folder left when it was cut short. Only while holding the store's
/// lock.
void removeLeftoverVerificationCopies(const std::filesystem::path& baseDirectory);

/// Whether the file is a sound database of a schema that we can read. It is opened for writing: pass a private copy.
bool verifySQLiteIsolatedTempCopy(const std::filesystem::path& copy);

/// "yyyyMMdd-HHmmss" in UTC.
std::string utcFilenameTimestamp(Date date);

}  // namespace TovrelStoreRecovery

}  // namespace quellio
