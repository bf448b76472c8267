/*
 * Moves a store's database files into a fresh private folder and gives its images a second name
 * there. The steps run from harmless to risky: entries are examined, the folder is made, the
 * images are preserved, and the database files are renamed last. A failure in an earlier step
 * therefore leaves the database where it was, and a failed rename is rolled back.
 */
#include "TovrelCore/Store/Quarantine.h"

#include <unistd.h>

#include <cstdio>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/StorageLayout.h"
#include "TovrelCore/Store/TovrelStoreError.h"
#include "TovrelCore/Store/TovrelStoreRecovery.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

/// Refuses a link, and an entry that cannot be examined.
bool isPresent(const fs::path& path, const std::string& label) {
    const std::optional<PathKind> kind = inspectPath(path);
    if (!kind) throw TovrelStoreError::cleanupFailed(withSystemError("Could not inspect " + label));
    if (kind == PathKind::symbolicLink) throw TovrelStoreError::symlinkNotAllowed(path);
    return kind != PathKind::absent;
}

void linkOrCopy(const fs::path& image, const fs::path& preserved) {
    // A hard link takes no extra space, and the image's data lives on after a prune removes the
    // original name.
    if (::link(image.c_str(), preserved.c_str()) != 0) {
        // These errors mean that the two names cannot share one file, as across file systems or
        // where links are unsupported, so a copy serves instead. Other errors are final.
        if (errno != EXDEV && errno != EPERM && errno != ENOTSUP) {
            throw TovrelStoreError::cleanupFailed(
                withSystemError("Could not preserve image " + image.filename().native()));
        }
        copyRegularFileSecurely(image, preserved);
    }
    // A link shares its mode with the original, so this tightens the image in the store as well.
    tightenPrivateFilePermissions(preserved);
}

void preserveImagesIntoQuarantine(const fs::path& baseDirectory, const fs::path& quarantine) {
    const fs::path images = baseDirectory / StorageLayout::kImagesFolder;
    if (!isPresent(images, "Images directory")) return;
    std::optional<std::vector<ListedFile>> files = listRegularFiles(images);
    if (!files) throw TovrelStoreError::cleanupFailed(withSystemError("Could not list Images"));
    std::erase_if(*files, [](const ListedFile& file) { return !isValidImageFilename(file.name); });
    if (files->empty()) return;

    const fs::path preserved = quarantine / StorageLayout::kImagesFolder;
    createNewPrivateDirectory(preserved);
    for (const ListedFile& file : *files) linkOrCopy(images / file.name, preserved / file.name);
}

// A database is worth nothing apart from its log, so a move that fails takes the earlier ones back.
void moveTogether(const std::vector<std::string>& names, const fs::path& from, const fs::path& to) {
    for (std::size_t moved = 0; moved < names.size(); ++moved) {
        const std::string& name = names[moved];
        if (std::rename((from / name).c_str(), (to / name).c_str()) != 0) {
            // The text is built first because the renames below may overwrite errno. When the
            // third of three files fails, `moved` is 2 and counts down through 1 and 0, so the
            // second file goes back and then the first.
            const std::string failure = withSystemError("Could not quarantine " + name);
            while (moved-- > 0) std::rename((to / names[moved]).c_str(), (from / names[moved]).c_str());
            throw TovrelStoreError::cleanupFailed(failure);
        }
        tightenPrivateFilePermissions(to / name);
    }
}

}  // namespace

fs::path quarantineUnderHeldLock(const fs::path& baseDirectory, Date timestamp) {
    const fs::path root = baseDirectory / StorageLayout::kQuarantineFolder;
    createPrivateDirectory(root);

    // A missing log or shared memory file is normal and is skipped. A link among the names throws
    // here, before anything has been created for this quarantine or moved.
    std::vector<std::string> databaseFiles;
    for (const char* name : StorageLayout::kDatabaseSidecars) {
        if (isPresent(baseDirectory / name, name)) databaseFiles.emplace_back(name);
    }

    fs::path quarantine =
        root / ("corrupted-" + TovrelStoreRecovery::utcFilenameTimestamp(timestamp) + "-" + randomFilenameTag());
    createNewPrivateDirectory(quarantine);
    preserveImagesIntoQuarantine(baseDirectory, quarantine);
    moveTogether(databaseFiles, baseDirectory, quarantine);
    return quarantine;
}

}  // namespace quellio
