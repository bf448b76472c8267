#pragma once

#include <filesystem>
#include <vector>

namespace quellio {

/// Files and folders that an unfinished operation has made. They are removed when it ends, unless it keeps them.
class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    /// Returns the path, which need not exist yet.
    std::filesystem::path add(std::filesystem::path path);
    /// The same for a database, with the files that SQLite makes beside it.
    std::filesystem::path addDatabase(const std::filesystem::path& path);
    void keep() { paths_.clear(); }

private:
    std::vector<std::filesystem::path> paths_;
};

}  // namespace quellio
