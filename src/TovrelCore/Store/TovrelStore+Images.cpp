#include <sys/stat.h>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelCore/Store/HistoryChange.h"
#include "TovrelCore/Store/ImageFiles.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/UndoStack.h"

namespace quellio {

std::optional<std::filesystem::path> TovrelStore::imageURL(std::string_view imageFilename) const {
    return imageFiles_ ? imageFiles_->imageURL(imageFilename) : std::nullopt;
}

std::optional<std::filesystem::path> TovrelStore::thumbnailURL(std::string_view imageFilename) const {
    return imageFiles_ ? imageFiles_->thumbnailURL(imageFilename) : std::nullopt;
}

std::string TovrelStore::saveImageData(std::string_view data, std::optional<std::string> filename) {
    std::string name = filename ? std::move(*filename) : Uuid::random().string() + ".png";
    noteSavedImage(name);  // before it exists, so that no prune under way can miss it
    writePrivateAtomicFile(data, imageFiles().requiredImageURL(name), "image");
    return name;
}

std::string TovrelStore::saveImageDataIfAbsent(std::string_view data, const std::string& filename) {
    if (isValidImageFilename(filename)) rejectSymbolicLink(imagesDirectory() / filename);
    const std::filesystem::path file = imageFiles().requiredImageURL(filename);
    noteSavedImage(filename);  // also when it exists already: no row may name it yet
    // An empty file is what a power cut during an unsynced write left behind; it holds no image and is replaced.
    struct stat status {};
    const bool isAbsent = ::lstat(file.c_str(), &status) != 0;
    if (isAbsent || (S_ISREG(status.st_mode) && status.st_size == 0 && !data.empty())) {
        writePrivateAtomicFile(data, file, "image");
    } else {
        tightenPrivateFilePermissions(file);
    }
    return filename;
}

std::filesystem::path TovrelStore::saveThumbnailData(std::string_view data, const std::string& forImageFilename) {
    noteSavedImage(forImageFilename);
    return imageFiles().saveThumbnail(data, forImageFilename);
}

std::size_t TovrelStore::pruneUnreferencedImages() {
    const ImageFiles& files = imageFiles();
    const std::vector<std::string> liveNames =
        database().queryTextColumn("SELECT image_filename FROM clip_items WHERE image_filename IS NOT NULL;");
    return files.prune(liveNames, undoStack_->referencedImageFilenames());
}

void TovrelStore::pruneIgnoringFailure() {
    try {
        pruneUnreferencedImages();
    } catch (const TovrelStoreError&) {
        // The change before it has succeeded, and the next prune removes what is left.
    }
}

void TovrelStore::pruneAfterCommit() {
    try {
        pruneUnreferencedImages();
    } catch (TovrelStoreError& error) {
        error.markChangeAsCommitted();
        throw;
    }
}

}  // namespace quellio
