#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The checks that stand in front of every path the store touches: no symbolic link is followed, and nothing is left
// readable by other users. They keep no state; failures are `TovrelStoreError`s.
namespace quellio {

/// Throws `symlinkNotAllowed` for the first link in the path, its last component included. The system's own links
/// /var, /tmp and /etc pass, and so do components that do not exist yet.
void rejectNonSystemSymlinkAncestors(const std::filesystem::path& path);
/// False for what cannot be examined; true for a dangling link.
bool isSymbolicLink(const std::filesystem::path& path);
/// Throws `symlinkNotAllowed` when the path itself is a link.
void rejectSymbolicLink(const std::filesystem::path& path);

/// Take away the group's and others' access. A link or a missing path is left alone.
void tightenDirectoryPermissions(const std::filesystem::path& folder);
void tightenPrivateFilePermissions(const std::filesystem::path& file);

/// 1 to 128 ASCII letters, digits, ".", "_" and "-", neither hidden nor containing "..".
bool isPlainFilename(std::string_view name);
/// What follows the last dot; a dot at the very end does not count.
std::string lowercasedExtension(std::string_view name);
/// A plain name with the extension of an image format.
bool isValidImageFilename(std::string_view name);
/// Throws `invalidImageFilename`.
void requireValidImageFilename(const std::string& name);
/// The name of an image's thumbnail; none for an invalid image name.
std::optional<std::string> thumbnailFilename(std::string_view imageFilename);
/// The name of the image that a thumbnail belongs to; none for any other file.
std::optional<std::string> imageFilenameFromThumbnail(std::string_view thumbnailFilename);

}  // namespace quellio
