/*
 * Remembers a folder by its device and inode numbers and compares them whenever the path is asked
 * for. The answer holds for that moment only, so callers ask again before each use instead of
 * keeping the path.
 */
#include "TovrelCore/Store/PinnedDirectory.h"

#include <sys/stat.h>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio {

PinnedDirectory::PinnedDirectory(std::filesystem::path path) : path_(std::move(path)) {
    createPrivateDirectory(path_);
    identity_ = currentIdentity();
}

const std::filesystem::path& PinnedDirectory::validatedPath() const {
    rejectNonSystemSymlinkAncestors(path_);
    if (currentIdentity() != identity_) throw TovrelStoreError::symlinkNotAllowed(path_);
    return path_;
}

bool PinnedDirectory::isMissing() const {
    return inspectPath(path_) == PathKind::absent;
}

PinnedDirectory::DirectoryIdentity PinnedDirectory::currentIdentity() const {
    struct stat status {};
    // `lstat` does not follow a final link, so a link to a directory fails this test too, as does
    // a missing folder.
    if (::lstat(path_.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        throw TovrelStoreError::symlinkNotAllowed(path_);
    }
    return {.device = status.st_dev, .inode = status.st_ino};
}

}  // namespace quellio
