#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Date.h"

// The system calls behind every private file, each written once. None of them follows a link at the end of a path;
// callers word their own errors. A `folder` is a directory descriptor, or AT_FDCWD.
namespace quellio {

inline constexpr unsigned kPrivateFileMode = 0600;
inline constexpr unsigned kPrivateFolderMode = 0700;
inline constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

/// "No such file or directory"
std::string systemErrorText(int errorNumber = errno);
/// The text, a colon and the system's text for the current `errno`.
std::string withSystemError(std::string_view failure);

enum class PathKind { absent, regularFile, directory, symbolicLink, other };

/// None when the entry cannot be examined; `errno` then says why.
std::optional<PathKind> inspectPath(int folder, const std::filesystem::path& path);
std::optional<PathKind> inspectPath(const std::filesystem::path& path);

/// Which file a path leads to: another file at the same path has another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};
/// None when nothing can be examined at the path, which is not followed if it is a link.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

struct ListedFile {
    std::string name{};
    Date modifiedAt{};
    std::int64_t byteCount = 0;
};

/// The regular files that are not hidden, in no order. None when the listing fails; `errno` then says why.
std::optional<std::vector<ListedFile>> listRegularFiles(int folder, const std::filesystem::path& path);
std::optional<std::vector<ListedFile>> listRegularFiles(const std::filesystem::path& path);
/// By modification date, and files of one date by name, descending.
void sortNewestFirst(std::vector<ListedFile>& files);

/// None for anything but a readable regular file of at most `maxBytes`. A named pipe does not block it.
std::optional<Bytes> readRegularFile(int folder, const std::filesystem::path& path,
                                     std::size_t maxBytes = kNoSizeLimit);
std::optional<Bytes> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes = kNoSizeLimit);

struct FileWriteFailure {
    enum class Step { create, setPermissions, write, close };

    Step step = Step::create;
    int errorNumber = 0;
};

/// Writes a new file of mode 0600, whatever the umask, and syncs it: once this succeeds, a rename can publish the file
/// without a power cut or a full disk leaving it short. Never overwrites, and removes a file that it could not finish.
[[nodiscard]] std::optional<FileWriteFailure> createPrivateFile(int folder, const std::filesystem::path& path,
                                                                std::string_view data);
[[nodiscard]] std::optional<FileWriteFailure> createPrivateFile(const std::filesystem::path& path,
                                                                std::string_view data = {});

}  // namespace quellio
