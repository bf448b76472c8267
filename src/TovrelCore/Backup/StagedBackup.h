#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Clips/Pinboard.h"

namespace quellio {

class ByteSource;
class ImageFiles;
class StagedFiles;

/// A backup that has been read and checked and waits beside the store to replace its history: its clips in a database
/// of the store's own layout, already pointing to the files that they are to use, and its images under fresh names in
/// a private folder of their own, out of reach of the prune of the Images folder. Its files go with the last copy of
/// it; an import moves the images into the Images folder first.
struct StagedBackup {
    std::filesystem::path database{};
    std::filesystem::path imagesFolder{};
    /// The names that the images keep in the Images folder.
    std::vector<std::string> imageNames{};
    std::vector<Pinboard> pinboards{};
    std::size_t itemCount = 0;
    std::size_t imageCount = 0;
    Date exportedAt{};
    std::shared_ptr<StagedFiles> scratch{};
};

/// Reads a backup document from `document` and stages it beside the store in `storeDirectory`, checking it as the
/// import does; its memory does not grow with the document's size. For a worker: it opens nothing of the store but
/// its Images folder. Throws the reader's and the check's errors, and leaves nothing behind when it does.
StagedBackup stageBackup(ByteSource& document, const std::filesystem::path& storeDirectory);

/// Moves the staged images into the Images folder, each under its staged name and never over an existing entry, and
/// adds each to `moved`, which removes them unless the import that follows keeps them. Throws `cleanupFailed`.
void moveStagedImages(const StagedBackup& staged, const ImageFiles& images, StagedFiles& moved);

/// Removes the staging databases that an import cut short by a crash left in the store's folder. For the store's
/// opening, which holds the lock, so that none of them can still be in use.
void removeLeftoverStagedBackups(const std::filesystem::path& storeDirectory);

}  // namespace quellio
