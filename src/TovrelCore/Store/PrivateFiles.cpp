/*
 * Creates private folders and files, and replaces files whole. An atomic write fills a new file
 * beside the target and renames it over the target, so a reader finds either the old content or
 * the new, never a part. Errors carry the system's number, which has to be taken from `errno`
 * before another call can change it.
 */
#include "TovrelCore/Store/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelCore/Store/StagedFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio {
namespace {

constexpr std::size_t kCopyChunkSize = 64 * 1024;

// Reads `errno`, so it must be called right after the `mkdir` that failed.
std::filesystem::filesystem_error folderCreationError(const std::filesystem::path& folder) {
    const std::error_code reason(errno, std::generic_category());
    return {"cannot create folder", folder, reason};
}

std::string verbFor(FileWriteFailure::Step step) {
    switch (step) {
        case FileWriteFailure::Step::create: return "create";
        case FileWriteFailure::Step::setPermissions: return "set permissions on";
        case FileWriteFailure::Step::write: return "write";
        case FileWriteFailure::Step::close: break;
    }
    return "close";
}

}  // namespace

void createPrivateDirectory(const std::filesystem::path& folder) {
    rejectNonSystemSymlinkAncestors(folder);
    std::filesystem::path prefix;
    // For "/a/b" this tries "/", "/a" and "/a/b" in turn. `mkdir` also fails for a folder that
    // exists, so the error is captured first, before `is_directory` can change `errno`, and thrown
    // only if no directory stands there.
    for (const std::filesystem::path& component : folder) {
        prefix /= component;
        if (::mkdir(prefix.c_str(), kPrivateFolderMode) == 0) continue;
        const std::filesystem::filesystem_error failure = folderCreationError(prefix);
        if (std::error_code ignored; !std::filesystem::is_directory(prefix, ignored)) throw failure;
    }
    // Only the last folder is tightened; parents that already existed keep their permissions.
    tightenDirectoryPermissions(folder);
}

// Unlike `createPrivateDirectory`, this fails if the folder exists or its parent does not.
void createNewPrivateDirectory(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0) throw folderCreationError(folder);
}

void writePrivateNewFile(std::string_view data, const std::filesystem::path& file, const std::string& errorLabel) {
    const std::optional<FileWriteFailure> failure = createPrivateFile(file, data);
    if (!failure) return;
    rejectSymbolicLink(file);  // an exclusive create reports a link merely as an existing file
    throw TovrelStoreError::writeFailed(
        "Could not " + verbFor(failure->step) + " " + errorLabel + ": " + systemErrorText(failure->errorNumber),
        failure->errorNumber);
}

void writePrivateAtomicFile(std::string_view data, const std::filesystem::path& file, const std::string& errorLabel) {
    rejectSymbolicLink(file);
    StagedFiles staged;
    // The staging file lies in the target's own folder because a rename cannot cross file systems.
    const std::filesystem::path staging = staged.add(stagingPathIn(file.parent_path()));
    writePrivateNewFile(data, staging, errorLabel + " temp file");
    publishStagedFile(staging, file, "Could not publish " + errorLabel);
}

std::filesystem::path stagingPathIn(const std::filesystem::path& folder) {
    return folder / (".tmp-" + Uuid::random().string());
}

void publishStagedFile(const std::filesystem::path& staging, const std::filesystem::path& file,
                       const std::string& failureText) {
    // A rename would replace a link itself, not the file it leads to, so a link at the target is
    // refused beforehand.
    rejectSymbolicLink(file);
    if (::rename(staging.c_str(), file.c_str()) != 0) {
        const int errorNumber = errno;
        throw TovrelStoreError::writeFailed(withSystemError(failureText), errorNumber);
    }
    // The file's content is synced already; this makes its name last too, before a row can refer to it.
    const FileDescriptor folder(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The result is ignored: the rename has already taken effect, and an error would wrongly say
    // that the file was not published.
    if (folder) ::fsync(folder.get());
}

void copyRegularFileSecurely(const std::filesystem::path& source, const std::filesystem::path& destination) {
    // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps the open from
    // waiting forever on a pipe that has no writer.
    const FileDescriptor input(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!input) throw TovrelStoreError::openFailed(withSystemError("Cannot open " + source.filename().native()));
    // O_EXCL makes an existing destination an error. A copy that fails later leaves its partial
    // file behind, for the caller to remove.
    const FileDescriptor output(
        ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    const auto writeError = [](const char* failure) {
        const int errorNumber = errno;
        return TovrelStoreError::writeFailed(withSystemError(failure), errorNumber);
    };
    if (!output) throw writeError("Cannot stage copy");
    // The umask can take bits away from the mode given to `open`; this sets it exactly.
    if (::fchmod(output.get(), kPrivateFileMode) != 0) throw writeError("Cannot stage copy");

    std::vector<char> chunk(kCopyChunkSize);
    // Zero, the end of the file, ends the loop, while -1 counts as true and so reaches the check
    // below. A read interrupted by a signal is repeated. A file of 100000 bytes typically takes
    // reads of 65536, 34464 and 0.
    while (const ssize_t count = TEMP_FAILURE_RETRY(::read(input.get(), chunk.data(), chunk.size()))) {
        if (count < 0) throw TovrelStoreError::openFailed(withSystemError("Read error"));
        if (!output.writeAll({chunk.data(), static_cast<std::size_t>(count)})) throw writeError("Write error");
    }
    // Brings out write errors that the system has put off, and puts the content on disk before
    // `publishStagedFile` gives it a lasting name.
    if (::fsync(output.get()) != 0) throw writeError("Write error");
}

std::string randomFilenameTag() {
    constexpr std::size_t kDigits = 8;
    return text::lowercased(Uuid::random().string().substr(0, kDigits));
}

}  // namespace quellio
