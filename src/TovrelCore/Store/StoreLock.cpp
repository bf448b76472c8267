/*
 * Holds a store's folder by an exclusive `flock` on a file in it, which is created when missing
 * and stays there afterwards. The file's mere presence means nothing: the lock lives in the open
 * descriptor, and the kernel drops it when the process ends.
 */
#include "TovrelCore/Store/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/StorageLayout.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio {
namespace {

FileDescriptor openLockFile(const std::filesystem::path& path) {
    rejectNonSystemSymlinkAncestors(path);
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    // A link or a folder in the file's place falls through to the next test, which reports it like
    // any other entry that is not a regular file.
    if (!file && errno != ELOOP && errno != EISDIR) {
        throw TovrelStoreError::openFailed(withSystemError("Could not open lock file"));
    }
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        throw TovrelStoreError::symlinkNotAllowed(path);
    }
    tightenPrivateFilePermissions(path);
    return file;
}

}  // namespace

StoreLock::StoreLock(const std::filesystem::path& baseDirectory)
    : file_(openLockFile(baseDirectory / StorageLayout::kLockFilename)) {
    // The lock belongs to this one opening of the file, so a second `StoreLock` in the same
    // process is refused too.
    if (::flock(file_.get(), LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EWOULDBLOCK) throw TovrelStoreError::storeLocked();
    throw TovrelStoreError::openFailed("Could not lock storage directory (" + systemErrorText() + ")");
}

// Closing alone would leave the lock with a child process that has not reached its exec yet.
StoreLock::~StoreLock() {
    ::flock(file_.get(), LOCK_UN);
}

}  // namespace quellio
