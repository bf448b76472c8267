/*
 * Decides which paths and names the store accepts, and narrows the modes of what it has on disk.
 * The link checks rest on `inspectPath`, and both tighten functions go through `reduceMode`, which
 * gives up silently where the entry is not of the expected type. The image and thumbnail names
 * build on `isPlainFilename`, so a name that passes them is a single path component.
 */
#include "TovrelCore/Store/StorageGuards.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Store/TovrelStoreError.h"

namespace quellio {
namespace {

// Compared with the whole prefix, so a link at /var passes while one at /var/data is refused.
constexpr std::array<std::string_view, 3> kSystemRootLinks = {"/var", "/tmp", "/etc"};
constexpr std::array<std::string_view, 5> kImageExtensions = {"png", "jpg", "jpeg", "tiff", "webp"};
constexpr std::string_view kThumbnailSuffix = ".thumb.png";
constexpr std::size_t kMaxFilenameLength = 128;

// Closing any ordinary descriptor of a database drops the POSIX locks that SQLite holds on it, and an outside reader
// would then take itself for the last connection and remove the live write-ahead log. A path descriptor holds no
// locks and drops none; the mode is changed through it, so the entry examined is the one changed, never a link.
void reduceMode(const std::filesystem::path& path, mode_t expectedType, mode_t allowed) {
    // With O_PATH, O_NOFOLLOW opens a link itself instead of failing; the type test below then
    // turns it away.
    const FileDescriptor entry(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!entry || ::fstat(entry.get(), &status) != 0 || (status.st_mode & S_IFMT) != expectedType) return;
    // With 0600 allowed, a mode of 0644 has 0044 too much and becomes 0600, while 0400 has no
    // excess and stays. Bits are only taken away.
    if ((status.st_mode & ACCESSPERMS & ~allowed) == 0) return;
    // `fchmod` does not work on a path descriptor, so the mode is set through its entry in /proc,
    // which leads to the opened file even if the path has been replaced.
    const std::string throughDescriptor = "/proc/self/fd/" + std::to_string(entry.get());
    ::chmod(throughDescriptor.c_str(), status.st_mode & allowed);
}

bool isPlainFilenameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

}  // namespace

void rejectNonSystemSymlinkAncestors(const std::filesystem::path& path) {
    std::filesystem::path prefix;
    // For /var/lib/store the prefixes tested are /, /var, /var/lib and /var/lib/store, so the
    // outermost link is the one reported.
    for (const std::filesystem::path& component : path.lexically_normal()) {
        prefix /= component;
        const bool isSystemLink = std::ranges::find(kSystemRootLinks, prefix.native()) != kSystemRootLinks.end();
        if (!isSystemLink) rejectSymbolicLink(prefix);
    }
}

bool isSymbolicLink(const std::filesystem::path& path) {
    return inspectPath(path) == PathKind::symbolicLink;
}

void rejectSymbolicLink(const std::filesystem::path& path) {
    if (isSymbolicLink(path)) throw TovrelStoreError::symlinkNotAllowed(path);
}

void tightenDirectoryPermissions(const std::filesystem::path& folder) {
    reduceMode(folder, S_IFDIR, kPrivateFolderMode);
}

void tightenPrivateFilePermissions(const std::filesystem::path& file) {
    reduceMode(file, S_IFREG, kPrivateFileMode);
}

bool isPlainFilename(std::string_view name) {
    return !name.empty() && name.size() <= kMaxFilenameLength && !name.starts_with('.') &&
           name.find("..") == std::string_view::npos && std::ranges::all_of(name, isPlainFilenameCharacter);
}

std::string lowercasedExtension(std::string_view name) {
    // "photo.PNG." gives "png", and a name without a dot gives an empty string, which matches no
    // image format.
    if (name.ends_with('.')) name.remove_suffix(1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? "" : text::lowercased(name.substr(dot + 1));
}

bool isValidImageFilename(std::string_view name) {
    return isPlainFilename(name) &&
           std::ranges::find(kImageExtensions, lowercasedExtension(name)) != kImageExtensions.end();
}

void requireValidImageFilename(const std::string& name) {
    if (!isValidImageFilename(name)) throw TovrelStoreError::invalidImageFilename(name);
}

std::optional<std::string> thumbnailFilename(std::string_view imageFilename) {
    if (!isValidImageFilename(imageFilename)) return std::nullopt;
    // The image's own extension stays in the name: a.jpg becomes a.jpg.thumb.png. So a.jpg and
    // a.png have separate thumbnails, and the image name can be recovered.
    return std::string(imageFilename).append(kThumbnailSuffix);
}

std::optional<std::string> imageFilenameFromThumbnail(std::string_view thumbnailFilename) {
    if (!thumbnailFilename.ends_with(kThumbnailSuffix)) return std::nullopt;
    // The suffix goes before the check, because a thumbnail's name may exceed the length limit
    // that its image's name keeps. "a.thumb.png" leaves "a", which has no image extension, and
    // gives none.
    thumbnailFilename.remove_suffix(kThumbnailSuffix.size());
    if (!isValidImageFilename(thumbnailFilename)) return std::nullopt;
    return std::string(thumbnailFilename);
}

}  // namespace quellio
