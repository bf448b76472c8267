#pragma once

#include <cstdint>
#include <filesystem>

namespace quellio {

/// A private folder remembered by its identity, so that one that is replaced, moved or turned into a link later on is
/// refused instead of written through.
class PinnedDirectory {
public:
    /// Creates the folder when it is missing.
    explicit PinnedDirectory(std::filesystem::path path);

    /// Throws `symlinkNotAllowed` unless the path still leads to the same folder.
    const std::filesystem::path& validatedPath() const;
    bool isMissing() const;

private:
    struct DirectoryIdentity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;

        bool operator==(const DirectoryIdentity&) const = default;
    };

    DirectoryIdentity currentIdentity() const;

    std::filesystem::path path_;
    DirectoryIdentity identity_;
};

}  // namespace quellio
