#pragma once

#include <filesystem>

/// Where the user's files go. Every folder is resolved through links here, once, because a linked home is common and
/// the code below refuses links. Any thread.
namespace quellio::userFolders {

/// `$XDG_DATA_HOME`, which holds the storage folder.
std::filesystem::path applicationSupport();
/// `$XDG_CONFIG_HOME`.
std::filesystem::path configuration();
/// `$XDG_CACHE_HOME`.
std::filesystem::path cache();
/// A folder that only this user can enter: `$XDG_RUNTIME_DIR`, else one of our own in the cache folder. When neither is
/// private, a path below which nothing can be created.
std::filesystem::path temporary();

/// The path of a file that the user picked, with the links among its folders, but not the file itself, resolved.
std::filesystem::path resolvingFolder(const std::filesystem::path& file);

}  // namespace quellio::userFolders
