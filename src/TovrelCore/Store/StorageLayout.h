#pragma once

#include <array>
#include <string_view>

/// The names of the entries in a store's folder.
namespace quellio::StorageLayout {

inline constexpr const char* kDatabaseFilename = "quellio.sqlite";
/// The database with SQLite's write-ahead log and shared memory.
inline constexpr std::array kDatabaseSidecars = {kDatabaseFilename, "quellio.sqlite-wal", "quellio.sqlite-shm"};
inline constexpr const char* kLockFilename = "quellio.lock";
/// Where a later launch on the store hands its request to the one that holds the lock.
inline constexpr const char* kLaunchSocketFilename = "quellio.socket";
inline constexpr const char* kImagesFolder = "Images";
inline constexpr const char* kThumbnailsFolder = "Thumbnails";
inline constexpr const char* kBackupsFolder = "Backups";
inline constexpr const char* kQuarantineFolder = "Quarantine";
/// The start of the hidden folders that hold a private copy of a database while it is verified.
inline constexpr std::string_view kVerificationFolderPrefix = ".verify-";

}  // namespace quellio::StorageLayout
