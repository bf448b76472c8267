/*
 * Streams a backup document into a scratch database and a private image folder beside the store,
 * so that a faulty document fails before the history is touched. stageBackup checks each element
 * before storing it, and once the document has ended it points the clips to their new image names,
 * rebuilds the indexes and commits. The StagedBackup it returns owns the files through `scratch`.
 * An import then calls moveStagedImages before its rows name the images, while
 * removeLeftoverStagedBackups finds what a crash left by the names that stageBackup gives.
 */
#include "TovrelCore/Backup/StagedBackup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

#include "TovrelCore/Backup/SnapshotReader.h"
#include "TovrelCore/Backup/SnapshotValidation.h"
#include "TovrelCore/Base/Crypto.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/ClipRows.h"
#include "TovrelCore/Store/ImageFiles.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StagedFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/StoreSchema.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio {
namespace {

// The names are built from these in stageBackup and recognised by them in
// removeLeftoverStagedBackups; both must use the same ones, or leftovers stay.
constexpr std::string_view kStagingPrefix = ".import-";
constexpr std::string_view kStagingExtension = ".sqlite";
constexpr std::string_view kStagingImagesExtension = ".images";

// A fresh name, because the file of the old one may belong to the history that an undo brings back.
std::string stagedImageName(const std::string& name, std::string_view bytes) {
    // The random tag keeps two images with equal bytes, and so equal digests, from getting the
    // same name.
    constexpr std::size_t kDigestDigits = 20;
    return text::concat("imp-", sha256Hex(bytes).substr(0, kDigestDigits), "-", randomFilenameTag(), ".",
                        lowercasedExtension(name));
}

/// A private database of the store's layout that nothing else opens, and that keeps no journal: whatever goes wrong,
/// it is thrown away whole.
Database openScratchDatabase(const std::filesystem::path& file) {
    // Created before SQLite opens it, so that the file is private from the start; SQLite takes an
    // empty file for a new database.
    if (const auto failure = createPrivateFile(file, "")) {
        errno = failure->errorNumber;
        throw TovrelStoreError::openFailed(withSystemError("Could not create the staging database"));
    }
    Database database(file.string(), Database::Access::readWrite, "Could not open the staging database: ");
    database.execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    StoreSchema::createTables(database);
    // Built once the clips are in, which is quicker than keeping them up to date one clip at a time.
    for (const std::string& index :
         database.queryTextColumn("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL;")) {
        // The indexes behind PRIMARY KEY and UNIQUE constraints have no SQL of their own and
        // cannot be dropped, so the query passes over them.
        database.execute("DROP INDEX \"" + index + "\";");
    }
    return database;
}

/// Points the staged clips to the files that they are to use, in one pass over them.
void renameImages(Database& database, const std::map<std::string, ImageSource>& sources,
                  const std::map<std::string, std::string>& stagedNames) {
    database.execute("CREATE TEMP TABLE renamed (old TEXT PRIMARY KEY NOT NULL, new TEXT NOT NULL);");
    for (const auto& [name, source] : sources) {
        // If a clip names "A.PNG" and the document holds "a.png", the clip gets the staged name of
        // "a.png". If the Images folder holds "a.png" instead, the clip takes that spelling. A
        // name that already fits needs no row.
        const std::string& used =
            source.place == ImageSource::Place::document ? stagedNames.at(source.name) : source.name;
        if (used != name) database.run("INSERT INTO renamed (old, new) VALUES (?, ?);", name, used);
    }
    // Without the WHERE, clips that have no row in `renamed` would get NULL and lose their image.
    database.execute(
        "UPDATE clip_items SET image_filename = (SELECT new FROM renamed WHERE old = clip_items.image_filename) "
        "WHERE image_filename IN (SELECT old FROM renamed);");
}

}  // namespace

StagedBackup stageBackup(ByteSource& document, const std::filesystem::path& storeDirectory) {
    const ImageFiles images(storeDirectory);
    images.validate();
    StagedBackup staged{.scratch = std::make_shared<StagedFiles>()};
    const std::string tag = text::concat(kStagingPrefix, Uuid::random().string());
    // Both paths are handed to `scratch` before anything exists there, so an exception at a later
    // step still removes them. As `staged` is declared before `database`, unwinding closes the
    // connection first.
    staged.database = staged.scratch->add(storeDirectory / text::concat(tag, kStagingExtension));
    staged.imagesFolder = staged.scratch->add(storeDirectory / text::concat(tag, kStagingImagesExtension));
    createNewPrivateDirectory(staged.imagesFolder);
    Database database = openScratchDatabase(staged.database);

    SnapshotChecker checker(images);
    std::map<std::string, std::string> stagedNames;
    // One transaction spans the whole load; otherwise each clip would be a commit of its own.
    database.execute("BEGIN;");
    {
        ClipRows::Writer writer(database);
        readSnapshot(document, {.exportedAt = [&](Date date) { staged.exportedAt = date; },
                                .pinboard =
                                    [&](Pinboard pinboard) {
                                        checker.addPinboard(pinboard);
                                        staged.pinboards.push_back(std::move(pinboard));
                                    },
                                .item =
                                    [&](ClipItem item) {
                                        checker.addItem(item);
                                        writer.upsert(item);
                                        ++staged.itemCount;
                                    },
                                .image =
                                    [&](std::string name, Bytes bytes) {
                                        checker.addImage(name);
                                        const std::string& newName = stagedNames[name] = stagedImageName(name, bytes);
                                        // The extension comes from the document, so the new name
                                        // is checked before it becomes part of a path.
                                        requireValidImageFilename(newName);
                                        writePrivateNewFile(bytes, staged.imagesFolder / newName,
                                                            "staged backup image");
                                        staged.imageNames.push_back(newName);
                                        ++staged.imageCount;
                                    }});
    }
    renameImages(database, checker.finish(), stagedNames);
    // The tables exist by now; this second call brings back the indexes that openScratchDatabase
    // dropped.
    StoreSchema::createTables(database);
    database.execute("COMMIT;");
    return staged;
}

// Works once for a staged backup that has images, since its folder is empty afterwards.
void moveStagedImages(const StagedBackup& staged, const ImageFiles& images, StagedFiles& moved) {
    std::filesystem::path folderPath;
    for (const std::string& name : staged.imageNames) {
        const std::filesystem::path target = images.requiredImageURL(name);
        folderPath = target.parent_path();
        // RENAME_NOREPLACE fails with EEXIST where plain rename would replace the file. A rename
        // also works only within one file system.
        if (::renameat2(AT_FDCWD, (staged.imagesFolder / name).c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) !=
            0) {
            throw TovrelStoreError::cleanupFailed(withSystemError("Could not move the staged backup image " + name));
        }
        // Added only after the rename succeeded: a target that was already there belongs to
        // someone else and must not be removed with `moved`.
        moved.add(target);
    }
    // Still empty when the backup has no images, and then there is no new name to sync.
    if (folderPath.empty()) return;
    // Their contents were synced when they were written; this makes their new names last too, before rows name them.
    const FileDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.get());
}

void removeLeftoverStagedBackups(const std::filesystem::path& storeDirectory) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(storeDirectory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename();
        std::error_code ignored;
        // Links are passed over first, because is_regular_file and is_directory below follow them
        // and would judge the target instead.
        if (!name.starts_with(kStagingPrefix) || entry->is_symlink(ignored)) continue;
        if (name.ends_with(kStagingExtension) && entry->is_regular_file(ignored)) {
            std::filesystem::remove(entry->path(), ignored);
        } else if (name.ends_with(kStagingImagesExtension) && entry->is_directory(ignored)) {
            std::filesystem::remove_all(entry->path(), ignored);
        }
    }
}

}  // namespace quellio
