#pragma once

#include <filesystem>
#include <string_view>

#include "TovrelCore/Base/Bytes.h"

namespace quellio {

/// A new private folder, with no link in its path, that is removed with all that it holds.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Makes the parent folders too, and returns `path`.
std::filesystem::path writeFile(const std::filesystem::path& path, std::string_view bytes);
/// Empty when the file cannot be read.
Bytes readFile(const std::filesystem::path& path);

}  // namespace quellio
