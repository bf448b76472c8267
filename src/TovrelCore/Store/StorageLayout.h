#pragma once

#include <array>

/// The names of the entries in a store's folder.
namespace quellio::StorageLayout {

inline constexpr const char* kDatabaseFilename = "quellio.sqlite";
/// The database with SQLite's write-ahead log and shared memory.
inline constexpr std::array kDatabaseSidecars = {kDatabaseFilename, "quellio.sqlite-wal", "quellio.sqlite-shm"};
inline constexpr const char* kLockFilename = "quellio.lock";
inline constexpr const char* kImagesFolder = "Images";
inline constexpr const char* kThumbnailsFolder = "Thumbnails";
inline constexpr const char* kBackupsFolder = "Backups";
inline constexpr const char* kQuarantineFolder = "Quarantine";

}  // namespace quellio::StorageLayout
