/*
 * Makes a copy of an open database and gives it a backup's name only once it is complete. SQLite's
 * online backup fills a staging file, a rename publishes it, and then the oldest copies are
 * removed. Pruning comes last so that an old copy goes only when a new one is in place; a failure
 * before that leaves the earlier backups as they were.
 */
#include "TovrelCore/Store/MigrationBackups.h"

#include <unistd.h>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StagedFiles.h"
#include "TovrelCore/Store/StorageLayout.h"
#include "TovrelCore/Store/TovrelStoreError.h"
#include "TovrelCore/Store/TovrelStoreRecovery.h"

namespace quellio {
namespace {

constexpr const char* kAutoMigrationBackupPrefix = "quellio-auto-migration-";
constexpr const char* kExtension = ".sqlite";
constexpr std::size_t kMaxAutoMigrationBackups = 3;

void copyDatabase(Database& database, const std::filesystem::path& staging) {
    // The file is created before SQLite opens it, so its permissions are not left to SQLite.
    if (const auto failure = createPrivateFile(staging)) {
        throw TovrelStoreError::cleanupFailed("Could not create migration backup staging file: " +
                                              systemErrorText(failure->errorNumber));
    }
    Database destination(staging, Database::Access::readWrite, "Migration backup destination failed: ");
    if (const auto failure = database.backUpInto(destination)) {
        const char* step =
            failure->started ? "SQLite online migration backup failed: " : "sqlite3_backup_init failed: ";
        throw TovrelStoreError::statementFailed(step + failure->message);
    }
}

void pruneAutoMigrationBackups(const std::filesystem::path& folder) {
    // Pruning is best effort: a folder that cannot be listed counts as empty and a failed unlink
    // is ignored, since the new backup already stands. Surplus files come up again at the next
    // backup.
    std::vector<ListedFile> backups = listRegularFiles(folder).value_or(std::vector<ListedFile>());
    std::erase_if(backups, [](const ListedFile& file) {
        return !file.name.starts_with(kAutoMigrationBackupPrefix) || !file.name.ends_with(kExtension);
    });
    sortNewestFirst(backups);
    // The newest come first, so with five backups indexes 3 and 4 are removed; with three or fewer
    // the loop does not run.
    for (std::size_t index = kMaxAutoMigrationBackups; index < backups.size(); ++index) {
        ::unlink((folder / backups[index].name).c_str());
    }
}

}  // namespace

void createAutoMigrationBackup(Database& database, const std::filesystem::path& baseDirectory, Date now) {
    const std::filesystem::path folder = baseDirectory / StorageLayout::kBackupsFolder;
    createPrivateDirectory(folder);

    StagedFiles staged;
    const std::filesystem::path staging = staged.addDatabase(stagingPathIn(folder) += kExtension);
    copyDatabase(database, staging);

    // The random tag keeps two backups with the same timestamp apart; without it the rename would
    // silently replace the earlier one.
    const std::string name = kAutoMigrationBackupPrefix + TovrelStoreRecovery::utcFilenameTimestamp(now) + "-" +
                             randomFilenameTag() + kExtension;
    publishStagedFile(staging, folder / name, "Could not publish migration backup");
    pruneAutoMigrationBackups(folder);
}

}  // namespace quellio
