/*
 * Inspects, lists, sorts, reads and creates files. The versions that take a folder do the work
 * with the `*at` system calls, and those with only a path pass AT_FDCWD to them. Reading opens a
 * file first and then examines the descriptor, so the file that was checked is the one that is
 * read. Creating reports the step that failed together with its error number.
 */
#include "TovrelCore/Base/FileAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <tuple>

#include "TovrelCore/Base/FileDescriptor.h"

namespace quellio {
namespace {

struct DirectoryCloser {
    void operator()(DIR* stream) const { ::closedir(stream); }
};

Date modificationDate(const struct stat& status) {
    constexpr double kNanosecondsPerSecond = 1e9;
    return Date{static_cast<double>(status.st_mtim.tv_sec) +
                static_cast<double>(status.st_mtim.tv_nsec) / kNanosecondsPerSecond};
}

// Owns the descriptor, so it is closed on each way out. The order matters: the mode is set before
// there is any data to protect, and the data is synced before the close.
std::optional<FileWriteFailure> fillAndClose(FileDescriptor file, std::string_view data) {
    using enum FileWriteFailure::Step;
    // The umask can take bits away from the mode given to `openat`, but not from this one.
    if (::fchmod(file.get(), kPrivateFileMode) != 0) return FileWriteFailure{setPermissions, errno};
    if (!file.writeAll(data) || ::fsync(file.get()) != 0) return FileWriteFailure{write, errno};
    if (!file.close()) return FileWriteFailure{close, errno};
    return std::nullopt;
}

}  // namespace

std::string systemErrorText(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

std::string withSystemError(std::string_view failure) {
    // Fetched before the strings are joined, because an allocation may change `errno`.
    const std::string reason = systemErrorText();
    return std::string(failure) + ": " + reason;
}

std::optional<PathKind> inspectPath(int folder, const std::filesystem::path& path) {
    struct stat status {};
    if (::fstatat(folder, path.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        // Absence is an answer here, not a failure. Other errors give none, such as ENOTDIR for a
        // path that runs through a regular file.
        return errno == ENOENT ? std::optional(PathKind::absent) : std::nullopt;
    }
    if (S_ISREG(status.st_mode)) return PathKind::regularFile;
    if (S_ISDIR(status.st_mode)) return PathKind::directory;
    return S_ISLNK(status.st_mode) ? PathKind::symbolicLink : PathKind::other;
}

std::optional<PathKind> inspectPath(const std::filesystem::path& path) {
    return inspectPath(AT_FDCWD, path);
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    // Inode numbers are unique only within one file system, so the device belongs to the identity.
    return FileIdentity{.device = status.st_dev, .inode = status.st_ino};
}

std::optional<std::vector<ListedFile>> listRegularFiles(int folder, const std::filesystem::path& path) {
    FileDescriptor opened(::openat(folder, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened) return std::nullopt;
    const std::unique_ptr<DIR, DirectoryCloser> stream(::fdopendir(opened.get()));
    if (!stream) return std::nullopt;
    // Until `fdopendir` succeeds, `opened` has to close the descriptor; from then on it must not,
    // since a second close could hit a number that has been reused. The number stays usable for
    // `fstatat` while the stream lives.
    const int listed = opened.release();  // the stream closes it

    std::vector<ListedFile> files;
    while (const dirent* entry = ::readdir(stream.get())) {
        struct stat status {};
        // An entry may vanish after `readdir` has named it, so one that cannot be examined is left
        // out and does not fail the listing. The dot test also drops "." and "..".
        if (entry->d_name[0] == '.' || ::fstatat(listed, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode)) continue;
        files.push_back({.name = entry->d_name, .modifiedAt = modificationDate(status), .byteCount = status.st_size});
    }
    return files;
}

std::optional<std::vector<ListedFile>> listRegularFiles(const std::filesystem::path& path) {
    return listRegularFiles(AT_FDCWD, path);
}

void sortNewestFirst(std::vector<ListedFile>& files) {
    std::ranges::sort(files, [](const ListedFile& a, const ListedFile& b) {
        // Names differ within one folder, so the second key gives its files a definite order,
        // although the sort is not stable.
        return std::tie(a.modifiedAt, a.name) > std::tie(b.modifiedAt, b.name);
    });
}

std::optional<Bytes> readRegularFile(int folder, const std::filesystem::path& path, std::size_t maxBytes) {
    // With O_NONBLOCK, opening a named pipe returns at once and does not wait for a writer; the
    // test for a regular file then turns the pipe down.
    const FileDescriptor file(::openat(folder, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    if (static_cast<std::size_t>(status.st_size) > maxBytes) return std::nullopt;
    return file.readAll(maxBytes);  // it may have grown since it was measured
}

std::optional<Bytes> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    return readRegularFile(AT_FDCWD, path, maxBytes);
}

std::optional<FileWriteFailure> createPrivateFile(int folder, const std::filesystem::path& path,
                                                  std::string_view data) {
    // O_EXCL fails if the name is taken, even by a dangling link. That failure returns before the
    // clean-up below, so an existing file is not removed.
    FileDescriptor file(
        ::openat(folder, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    if (!file) return FileWriteFailure{FileWriteFailure::Step::create, errno};
    const std::optional<FileWriteFailure> failure = fillAndClose(std::move(file), data);
    // `failure` already holds its error number, so `unlinkat` may change `errno` without losing
    // the reason.
    if (failure) ::unlinkat(folder, path.c_str(), 0);
    return failure;
}

std::optional<FileWriteFailure> createPrivateFile(const std::filesystem::path& path, std::string_view data) {
    return createPrivateFile(AT_FDCWD, path, data);
}

}  // namespace quellio
