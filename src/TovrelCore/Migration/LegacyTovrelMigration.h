#pragma once

#include <cstddef>
#include <filesystem>

namespace quellio {

struct LegacyMigrationOutcome {
    enum class Kind { migrated, skippedTargetExists, skippedLegacyMissing };

    Kind kind = Kind::skippedLegacyMissing;
    std::size_t copiedImageCount = 0;

    bool operator==(const LegacyMigrationOutcome&) const = default;
};

/// Carries the data that the product left under its former name into the current store folder, once, before the store
/// opens. The former files are only read.
namespace LegacyTovrelMigration {

inline constexpr const char* kLegacyDirectoryName = "Tovrel";
inline constexpr const char* kTargetDirectoryName = "Quellio";
inline constexpr const char* kLegacyDatabaseFilename = "tovrel.sqlite";

/// The database is moved into place last, so an attempt that fails or is interrupted is simply made again at the next
/// launch. Throws `TovrelStoreError`, or the file system's error.
LegacyMigrationOutcome migrateIfNeeded(const std::filesystem::path& legacyDirectory,
                                       const std::filesystem::path& targetDirectory);

}  // namespace LegacyTovrelMigration

}  // namespace quellio
